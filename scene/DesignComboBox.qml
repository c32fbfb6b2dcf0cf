pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls.Basic

// Drop-down list of the scene: light field with a teal chevron and a white rounded pop-up.
ComboBox {
    id: control

    implicitHeight: Theme.fieldHeight
    // Locked fields fade like the disabled buttons, so the operator sees they take no input.
    opacity: enabled ? 1 : 0.5
    leftPadding: Theme.fieldPadding
    rightPadding: Theme.comboArrowRoom
    font.pixelSize: Theme.fontTitle
    enabled: count > 0

    readonly property bool accented: control.visualFocus || control.hovered

    delegate: ItemDelegate {
        id: entry

        required property int index
        required property var model
        required property var modelData

        width: control.width - 16
        height: 50
        leftPadding: Theme.spacing
        rightPadding: Theme.spacing
        font.pixelSize: Theme.fontTitle
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled

        contentItem: Text {
            text: !control.textRole ? entry.modelData
                                    : Array.isArray(control.model) ? entry.modelData[control.textRole]
                                                                   : entry.model[control.textRole]
            font: entry.font
            color: entry.highlighted ? Theme.accentText : Theme.text
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }

        background: Rectangle {
            radius: 8
            color: entry.highlighted || entry.hovered ? Theme.entryHighlight : "transparent"
        }
    }

    indicator: Canvas {
        x: control.mirrored ? (control.leftPadding - width) / 2
                            : control.width - control.rightPadding + (control.rightPadding - width) / 2
        y: (control.height - height) / 2
        width: 16
        height: 10

        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = Theme.accent
            ctx.lineWidth = 1.6
            ctx.lineCap = "round"
            ctx.lineJoin = "round"
            ctx.beginPath()
            ctx.moveTo(2, 2)
            ctx.lineTo(8, 8)
            ctx.lineTo(14, 2)
            ctx.stroke()
        }
    }

    // A choice longer than the field ("Группа 2: от 15 до 300 кВт" on a narrow side panel) is
    // set a little smaller rather than cut; only beyond that is it elided.
    contentItem: Text {
        text: control.displayText
        font: control.font
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Theme.fontSecondary
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: Theme.fieldRadius
        color: Theme.inset
        border.color: control.accented ? Theme.accent : Theme.frame
    }

    popup: Popup {
        y: control.height + 6
        width: control.width
        height: Math.min(contentItem.implicitHeight + 16, 320)
        padding: Theme.spacingSmall

        // Nothing to choose from: do not leave an empty frame on screen.
        onOpened: if (control.count === 0) close()

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0

            ScrollIndicator.vertical: ScrollIndicator { }
        }

        background: Rectangle {
            color: Theme.surface
            radius: 12
            border.color: Theme.popupFrame
        }
    }
}
