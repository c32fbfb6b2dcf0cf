pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T

// A run whose reading the run checks refused: nothing was stored. It says what happened and what
// to do, one line per cause, and lets the operator drop the reading (measure again) or keep it
// all the same, marked doubtful with its causes.
DesignDialog {
    id: dialog

    readonly property var refused: Measurement.refusedRun || ({})
    readonly property var causes: refused.causes || []
    readonly property alias causeList: causeList
    readonly property alias keepButton: keepButton
    readonly property alias dropButton: dropButton

    title: qsTr("Измерение не сохранено")
    modal: true
    closePolicy: Popup.NoAutoClose
    visible: causes.length > 0
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(760, T.Overlay.overlay ? T.Overlay.overlay.width - 40 : 760)

    ColumnLayout {
        width: dialog.availableWidth
        spacing: Theme.spacing

        Text {
            Layout.fillWidth: true
            text: qsTr("Шаг %1 исследования «%2»: измерение прошло с нарушениями, его результату нельзя доверять.")
                      .arg(dialog.refused.operation).arg(dialog.refused.title || "")
            color: Theme.mutedText
            font.pixelSize: Theme.fontBody
            wrapMode: Text.WordWrap
        }

        Repeater {
            id: causeList
            model: dialog.causes
            delegate: Rectangle {
                id: causeItem
                required property var modelData
                Layout.fillWidth: true
                implicitHeight: causeColumn.implicitHeight + 16
                color: Theme.warningBackground
                border.color: Theme.warningFrame
                radius: 4

                ColumnLayout {
                    id: causeColumn
                    x: 10
                    y: 8
                    width: parent.width - 20
                    spacing: 4
                    Text {
                        Layout.fillWidth: true
                        text: causeItem.modelData.message
                        color: Theme.warningTitle
                        font.pixelSize: Theme.fontBody
                        font.bold: true
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        Layout.fillWidth: true
                        text: causeItem.modelData.advice
                        color: Theme.warningText
                        font.pixelSize: Theme.fontBody
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }

        Text {
            Layout.fillWidth: true
            text: qsTr("Сохранённое несмотря на предупреждение измерение помечается как сомнительное на странице, в отчёте и в CSV.")
            color: Theme.mutedText
            font.pixelSize: Theme.fontSmall
            wrapMode: Text.WordWrap
        }
    }

    footer: RowLayout {
        spacing: Theme.spacing
        DesignButton {
            id: keepButton
            Layout.leftMargin: 28
            Layout.bottomMargin: 24
            text: qsTr("Сохранить несмотря на предупреждение")
            onClicked: Measurement.keepRefusedRun()
        }
        Item { Layout.fillWidth: true }
        DesignButton {
            id: dropButton
            Layout.rightMargin: 28
            Layout.bottomMargin: 24
            text: qsTr("Не сохранять")
            onClicked: Measurement.dropRefusedRun()
        }
    }
}
