pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T

// A step measured again from its recording: how far it has got, and its cancel.
DesignDialog {
    id: replayPopup

    modal: true
    closePolicy: Popup.NoAutoClose
    visible: Measurement.replaying
    anchors.centerIn: T.Overlay.overlay
    width: 520

    ColumnLayout {
        width: replayPopup.availableWidth
        spacing: Theme.groupSpacing

        Text {
            Layout.fillWidth: true
            text: qsTr("Измерение по записи сигналов…")
            color: Theme.text
            font.pixelSize: Theme.fontTitle
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        ProgressBar {
            id: replayProgress
            objectName: "replayProgress"
            Layout.fillWidth: true
            from: 0
            to: 1
            value: Measurement.replayProgress

            background: Rectangle {
                implicitHeight: 8
                radius: 4
                color: Theme.progressTrack
            }
            contentItem: Item {
                implicitHeight: 8
                Rectangle {
                    width: replayProgress.visualPosition * parent.width
                    height: parent.height
                    radius: 4
                    color: Theme.accent
                }
            }
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("%1 %").arg(Math.round(Measurement.replayProgress * 100))
            color: Theme.mutedText
            font.pixelSize: Theme.fontSecondary
            horizontalAlignment: Text.AlignHCenter
        }
        DesignButton {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Отменить")
            onClicked: Measurement.cancel()
        }
    }
}
