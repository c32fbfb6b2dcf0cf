import QtQuick
import Velkord
import QtQuick.Controls.Basic

// Menu entry of the scene: large wrapping text on a rounded teal highlight.
MenuItem {
    id: control

    readonly property bool accented: control.highlighted || control.hovered

    implicitHeight: Math.max(60, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: Theme.menuItemPadding
    rightPadding: Theme.menuItemPadding
    topPadding: Theme.menuItemPaddingVertical
    bottomPadding: Theme.menuItemPaddingVertical
    font.pixelSize: Theme.fontSubheading

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.accented ? Theme.accentText : Theme.text
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        elide: Text.ElideNone
    }

    background: Rectangle {
        radius: Theme.fieldRadius
        color: control.accented ? Theme.entryHighlight : "transparent"
    }
}
