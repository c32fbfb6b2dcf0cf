import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T

// A question before a step that replaces what the operator has: the safe answer has the
// keyboard focus, so a stray Enter keeps everything as it was.
DesignDialog {
    id: dialog

    property string text: ""
    property string acceptText: qsTr("Продолжить")
    property string rejectText: qsTr("Отмена")
    readonly property alias rejectButton: rejectButton
    readonly property alias acceptButton: acceptButton

    // The text's width follows this, not the dialog's own width: wrapped text bound to the
    // dialog's width makes a binding loop through its implicit height.
    readonly property real cardWidth: Math.min(600, (parent ? parent.width : 640) - 40)

    modal: true
    width: cardWidth
    anchors.centerIn: T.Overlay.overlay
    onOpened: rejectButton.forceActiveFocus(Qt.TabFocusReason)

    Text {
        width: dialog.cardWidth - dialog.leftPadding - dialog.rightPadding
        text: dialog.text
        color: Theme.mutedText
        font.pixelSize: Theme.fontTitle
        wrapMode: Text.WordWrap
    }

    footer: RowLayout {
        spacing: Theme.spacing
        Item { Layout.fillWidth: true }
        DesignButton {
            id: rejectButton
            Layout.bottomMargin: Theme.dialogFooterMargin
            text: dialog.rejectText
            onClicked: dialog.reject()
        }
        DesignButton {
            id: acceptButton
            Layout.bottomMargin: Theme.dialogFooterMargin
            Layout.rightMargin: Theme.dialogPadding
            text: dialog.acceptText
            onClicked: dialog.accept()
        }
    }
}
