import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Templates as T

// Dialog frame of the scene: white rounded card with a bold title over a dimmed window.
Dialog {
    id: control

    padding: Theme.dialogPadding
    topPadding: Theme.dialogTopPadding
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontTitle

    header: Label {
        text: control.title
        visible: control.title.length > 0
        leftPadding: Theme.dialogPadding
        rightPadding: Theme.dialogPadding
        topPadding: Theme.dialogTitleTop
        bottomPadding: Theme.spacingSmall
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
