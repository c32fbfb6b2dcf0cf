import QtQuick
import Velkord
import QtQuick.Controls.Basic

// Check box of the scene: a rounded teal box with a white tick, the text to its right.
CheckBox {
    id: control

    // One line of text fits 42; a wrapped text makes the box taller rather than overflow.
    implicitHeight: Math.max(42, implicitContentHeight + topPadding + bottomPadding)
    padding: 0
    // Locked fields fade like the disabled buttons, so the operator sees they take no input.
    opacity: enabled ? 1 : 0.5
    spacing: Theme.spacing
    font.pixelSize: Theme.fontEmphasis

    indicator: Rectangle {
        x: control.mirrored ? control.width - width : 0
        y: (control.height - height) / 2
        implicitWidth: 24
        implicitHeight: 24
        radius: 6
        color: control.checked ? Theme.accent : Theme.surface
        border.color: control.hovered || control.visualFocus ? Theme.accent : Theme.checkFrame

        Text {
            anchors.centerIn: parent
            visible: control.checked
            text: "✓"
            color: Theme.textOnAccent
            font.pixelSize: Theme.fontBody
        }
    }

    contentItem: Text {
        leftPadding: control.mirrored ? 0 : control.indicator.width + control.spacing
        rightPadding: control.mirrored ? control.indicator.width + control.spacing : 0
        text: control.text
        font: control.font
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
    }
}
