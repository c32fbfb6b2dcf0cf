pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Layouts
import QtQuick.Templates as T

// A failure the operator has to read: its message and one button.
DesignDialog {
    id: errorDialog

    property string message
    title: qsTr("Ошибка")
    modal: true
    width: 560
    anchors.centerIn: T.Overlay.overlay

    Text {
        width: errorDialog.availableWidth
        text: errorDialog.message
        color: Theme.mutedText
        font.pixelSize: Theme.fontTitle
        wrapMode: Text.WordWrap
    }

    footer: RowLayout {
        spacing: Theme.spacing
        Item { Layout.fillWidth: true }
        DesignButton {
            Layout.bottomMargin: 24
            Layout.rightMargin: 28
            text: qsTr("Понятно")
            onClicked: errorDialog.close()
        }
    }
}
