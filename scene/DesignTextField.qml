import QtQuick
import QtQuick.Controls.Basic

// Text input of the scene: light rounded field that turns white with a teal frame while edited.
TextField {
    id: control

    implicitHeight: 52
    // Locked fields fade like the disabled buttons, so the operator sees they take no input.
    opacity: enabled ? 1 : 0.5
    leftPadding: 14
    rightPadding: 14
    topPadding: 10
    bottomPadding: 10
    font.pixelSize: 22
    verticalAlignment: TextInput.AlignVCenter
    color: "#20344c"
    placeholderTextColor: "#8a9aad"
    selectionColor: "#0e9296"
    selectedTextColor: "#ffffff"

    background: Rectangle {
        implicitWidth: 200
        radius: 10
        color: control.activeFocus ? "#ffffff" : "#f5f8fc"
        border.color: control.activeFocus ? "#0e9296" : "#d9e2ed"
        border.width: control.activeFocus ? 2 : 1
    }
}
