pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Templates as T
import QtQuick.Layouts

// Units and angle convention of the window (Units). Every field and result follows
// them at once; the researches keep mm/s RMS, g and mm and angles against the rotation.
DesignDialog {
    id: dialog

    readonly property var units: Units
    readonly property var rows: [
        { name: "vibration", caption: QT_TR_NOOP("Вибрация"), list: units.vibrationUnits },
        { name: "mass", caption: QT_TR_NOOP("Масса грузов"), list: units.massUnits },
        { name: "length", caption: QT_TR_NOOP("Радиус и длины"), list: units.lengthUnits }
    ]

    title: qsTr("Единицы и углы")
    modal: true
    width: 700
    anchors.centerIn: T.Overlay.overlay

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 14

        Repeater {
            model: dialog.rows

            RowLayout {
                id: row
                required property var modelData
                Layout.fillWidth: true
                spacing: Theme.groupSpacing

                Text {
                    Layout.fillWidth: true
                    text: qsTr(row.modelData.caption)
                    font.pixelSize: Theme.fontEmphasis
                    color: Theme.mutedText
                    wrapMode: Text.WordWrap
                }
                DesignComboBox {
                    objectName: "units_" + row.modelData.name
                    Layout.preferredWidth: 300
                    model: dialog.units.revision >= 0 ? row.modelData.list.map(unit => dialog.units.unitText(unit)) : []
                    currentIndex: row.modelData.list.indexOf(dialog.units[row.modelData.name])
                    onActivated: index => dialog.units[row.modelData.name] = row.modelData.list[index]
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.groupSpacing

            Text {
                Layout.fillWidth: true
                text: qsTr("Углы грузов и фазы")
                font.pixelSize: Theme.fontEmphasis
                color: Theme.mutedText
                wrapMode: Text.WordWrap
            }
            DesignComboBox {
                objectName: "angles_with_rotation"
                Layout.preferredWidth: 300
                model: [qsTr("Против вращения"), qsTr("По вращению")]
                currentIndex: dialog.units.withRotation ? 1 : 0
                onActivated: index => dialog.units.withRotation = index === 1
            }
        }

        Text {
            Layout.fillWidth: true
            text: qsTr("Углы отсчитываются от отметки тахометра. Исследования хранят значения в мм/с СКЗ, граммах и миллиметрах с углами против вращения, поэтому файлы проектов от этих настроек не зависят.")
            font.pixelSize: Theme.fontSecondary
            color: Theme.hintText
            wrapMode: Text.WordWrap
        }
    }

    footer: Item {
        implicitHeight: closeButton.implicitHeight + 24

        DesignButton {
            id: closeButton
            anchors.right: parent.right
            anchors.rightMargin: 28
            anchors.top: parent.top
            text: qsTr("Закрыть")
            onClicked: dialog.close()
        }
    }
}
