import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Templates as T

// Dialog frame of the scene: white rounded card with a bold title over a dimmed window.
Dialog {
    id: control

    padding: 28
    topPadding: 20
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontTitle

    header: Label {
        text: control.title
        visible: control.title.length > 0
        leftPadding: 28
        rightPadding: 28
        topPadding: 26
        bottomPadding: 8
        font.family: control.font.family
        font.pixelSize: Theme.fontDialogTitle
        font.bold: true
        color: Theme.text
        wrapMode: Text.WordWrap
    }

    background: Rectangle {
        color: Theme.surface
        radius: Theme.cardRadius
        border.color: Theme.frame
    }

    T.Overlay.modal: Rectangle {
        color: Theme.scrim
    }
}
