import QtQuick
import Velkord
import QtQuick.Controls
import "Uncertainty.js" as Uncertainty

// What the corrections of a page promise: the predicted residual vibration after fitting them
// (<step>_residual[_a|_b]_low/_high against today's vibration at that point), and a warning
// when a correction is uncertain by more than 20 % of itself, with what to do about it.
// Nothing is shown while the uncertainties are unknown.
Column {
    id: forecast

    // The values in the window's units (Units.displayValues).
    required property var values
    required property var keys
    // The caption of a key with its shown unit.
    required property var caption

    readonly property var ranges: Uncertainty.residualRanges(values, keys)
    readonly property string warningText: Uncertainty.warning(values, keys, caption)
    readonly property alias rangeItems: rangeItems
    readonly property alias warningBox: warningBox

    visible: ranges.length > 0 || warningText.length > 0
    spacing: 10

    Repeater {
        id: rangeItems
        model: forecast.ranges
        Label {
            required property var modelData
            width: parent ? parent.width : 0 // no parent while the delegate goes
            text: Uncertainty.residualText(modelData, Units.unitOf("step1_vibration_a0"),
                                           /_a$/.test(modelData.prefix) ? "А" : /_b$/.test(modelData.prefix) ? "B" : "")
            font.pixelSize: Theme.fontBody
            color: Theme.text
            wrapMode: Text.Wrap
        }
    }

    Rectangle {
        id: warningBox
        readonly property alias text: warningBody.text
        visible: forecast.warningText.length > 0
        width: forecast.width
        height: warningContent.implicitHeight + 28
        radius: Theme.panelRadius
        color: Theme.warningBackground
        border.color: Theme.warningFrame

        Column {
            id: warningContent
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 14
            spacing: 6

            Label {
                width: warningContent.width
                text: qsTr("Коррекция ненадёжна")
                font.pixelSize: Theme.fontTitle
                font.bold: true
                color: Theme.warningTitle
                wrapMode: Text.WordWrap
            }

            Label {
                id: warningBody
                width: warningContent.width
                text: forecast.warningText
                font.pixelSize: Theme.fontBody
                color: Theme.warningText
                wrapMode: Text.WordWrap
            }
        }
    }
}
