import QtQuick
import Velkord
import QtQuick.Controls.Basic

// Outlined push button of the scene; darkSurface selects the colours for the dark header bar.
Button {
    id: control

    property bool darkSurface: false

    // Border and text colour for a state; a pure function so tests can read the whole table.
    function colorsFor(enabled, hovered, pressed, focused, dark) {
        if (!enabled)
            return dark ? { border: Theme.headerDisabledFrame, text: Theme.headerDisabledText } : { border: Theme.frame, text: Theme.faintText }
        if (hovered || pressed)
            return dark ? { border: Theme.headerAccent, text: Theme.headerAccent } : { border: Theme.accent, text: Theme.accentText }
        if (focused)
            return dark ? { border: Theme.headerAccent, text: Theme.headerButtonText } : { border: Theme.accent, text: Theme.accentText }
        return dark ? { border: Theme.headerButtonFrame, text: Theme.headerButtonText } : { border: Theme.buttonFrame, text: Theme.accentText }
    }

    readonly property var stateColors: colorsFor(control.enabled, control.hovered, control.down,
                                                 control.visualFocus, control.darkSurface)

    // Return or Enter presses a button that has the keyboard focus, as Space does.
    Keys.onReturnPressed: event => {
        control.clicked()
        event.accepted = true
    }
    Keys.onEnterPressed: event => {
        control.clicked()
        event.accepted = true
    }

    implicitHeight: Theme.buttonHeight
    implicitWidth: Math.max(110, implicitContentWidth + leftPadding + rightPadding)
    leftPadding: Theme.buttonPadding
    rightPadding: Theme.buttonPadding
    topPadding: Theme.buttonPaddingVertical
    bottomPadding: Theme.buttonPaddingVertical
    font.pixelSize: Theme.fontBody

    contentItem: Text {
        text: control.text
        font.family: control.font.family
        font.pixelSize: control.font.pixelSize
        font.bold: control.highlighted
        font.underline: control.visualFocus
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        color: control.stateColors.text

        Behavior on color {
            ColorAnimation { duration: 130 }
        }
    }

    background: Rectangle {
        color: "transparent"
        radius: Theme.buttonRadius
        border.width: control.visualFocus ? 2 : 1
        border.color: control.stateColors.border

        Behavior on border.color {
            ColorAnimation { duration: 130 }
        }
    }
}
