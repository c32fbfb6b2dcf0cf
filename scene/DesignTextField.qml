import QtQuick
import Velkord
import QtQuick.Controls.Basic

// Text input of the scene: light rounded field that turns white with a teal frame while edited,
// red-framed while it holds a text it cannot take.
TextField {
    id: control

    property bool invalid: false

    // The nearest flickable that holds the field scrolls so that the focused field is in view.
    function scrollIntoView() {
        for (let p = control.parent; p; p = p.parent) {
            if (p.contentY === undefined || p.contentItem === undefined || p.flicking === undefined)
                continue
            const top = control.mapToItem(p.contentItem, 0, 0).y
            const margin = 24
            if (top - margin < p.contentY)
                p.contentY = Math.max(0, top - margin)
            else if (top + control.height + margin > p.contentY + p.height)
                p.contentY = Math.min(Math.max(0, p.contentHeight - p.height),
                                      top + control.height + margin - p.height)
            return
        }
    }

    implicitHeight: Theme.fieldHeight
    // Locked fields fade like the disabled buttons, so the operator sees they take no input.
    opacity: enabled ? 1 : 0.5
    leftPadding: Theme.fieldPadding
    rightPadding: Theme.fieldPadding
    topPadding: Theme.fieldPaddingVertical
    bottomPadding: Theme.fieldPaddingVertical
    font.pixelSize: Theme.fontSection
    verticalAlignment: TextInput.AlignVCenter
    color: Theme.text
    placeholderTextColor: Theme.faintText
    selectionColor: Theme.accent
    selectedTextColor: Theme.textOnAccent

    // A text longer than the field shows its beginning while the field is not edited (a long
    // job name read from its start, not cut to "…лятор трёхступенчатый").
    onActiveFocusChanged: {
        if (activeFocus)
            scrollIntoView()
        else
            cursorPosition = 0
    }
    onTextChanged: {
        if (!activeFocus)
            cursorPosition = 0
    }

    background: Rectangle {
        implicitWidth: 200
        radius: Theme.fieldRadius
        color: control.activeFocus ? Theme.surface : Theme.inset
        border.color: control.invalid ? Theme.invalidFrame : control.activeFocus ? Theme.accent : Theme.frame
        border.width: control.activeFocus || control.invalid ? 2 : 1
    }
}
