import QtQuick
import Velkord
import QtQuick.Controls

// What to mount or remove before a measured run, in the look of the trial-weight guide.
Rectangle {
    id: guide

    property var guidance: null

    readonly property alias heading: heading
    readonly property alias body: body

    implicitHeight: content.implicitHeight + 32
    radius: Theme.panelRadius
    color: Theme.inset
    border.color: Theme.frame

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.panelPadding
        spacing: Theme.spacingParagraph

        Label {
            id: heading
            width: content.width
            text: guide.guidance ? guide.guidance.heading : ""
            font.pixelSize: Theme.fontSubheading
            font.bold: true
            color: Theme.text
            wrapMode: Text.WordWrap
        }

        Label {
            id: body
            width: content.width
            text: guide.guidance ? guide.guidance.lines.join("\n") : ""
            font.pixelSize: Theme.fontBody
            color: Theme.text
            lineHeight: 1.2
            wrapMode: Text.WordWrap
        }
    }
}
