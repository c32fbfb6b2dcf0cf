pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls.Basic

// The report page of a research: the verdict first, then the job, start data, runs,
// corrections and the control run, the same sections as the PDF (ReportSummaryModel) in the
// window's units.
Column {
    id: summary

    required property var session

    readonly property var units: Units
    readonly property var sections: summaryModel.sections
    readonly property var verdict: summaryModel.verdict
    readonly property alias verdictText: verdictText
    readonly property alias sectionItems: sectionItems

    spacing: Theme.groupSpacing

    ReportSummaryModel {
        id: summaryModel
        // Built only while shown: every change of the values would rebuild it.
        values: summary.visible && summary.session ? summary.session.values : ({})
        mode: summary.session ? summary.session.mode : 0
        vibration: summary.units.vibration
        mass: summary.units.mass
        length: summary.units.length
        withRotation: summary.units.withRotation
    }

    Rectangle {
        width: summary.width
        height: verdictText.implicitHeight + 28
        radius: 12
        color: summary.verdict.state === "pass" ? Theme.passBackground : summary.verdict.state === "open" ? Theme.inset : Theme.failBackground
        border.color: summary.verdict.state === "pass" ? Theme.passFrame : summary.verdict.state === "open" ? Theme.frame : Theme.failFrame

        Label {
            id: verdictText
            objectName: "reportVerdict"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: 14
            text: summary.verdict.text
            font.pixelSize: Theme.fontEmphasis
            font.bold: true
            color: summary.verdict.state === "pass" ? Theme.passText : summary.verdict.state === "open" ? Theme.text : Theme.failText
            wrapMode: Text.WordWrap
        }
    }

    Repeater {
        id: sectionItems
        model: summary.sections

        // Plain columns with explicit widths: captions and values wrap without layout passes.
        Column {
            id: section
            required property var modelData
            width: summary.width
            spacing: 6

            Label {
                width: section.width
                text: section.modelData.title
                font.pixelSize: Theme.fontTitle
                font.bold: true
                color: Theme.text
                wrapMode: Text.WordWrap
            }

            Rectangle {
                width: section.width
                height: 1
                color: Theme.divider
            }

            Repeater {
                model: section.modelData.rows

                Item {
                    id: row
                    required property var modelData
                    readonly property real captionWidth: modelData.caption !== "" ? Math.min(360, section.width * 0.45) : 0
                    width: section.width
                    height: Math.max(caption.implicitHeight, value.implicitHeight)

                    Label {
                        id: caption
                        width: row.captionWidth
                        visible: row.modelData.caption !== ""
                        text: row.modelData.caption
                        font.pixelSize: Theme.fontSecondary
                        color: Theme.mutedText
                        wrapMode: Text.WordWrap
                    }
                    Label {
                        id: value
                        objectName: row.modelData.key ? "report_" + row.modelData.key : ""
                        x: row.captionWidth > 0 ? row.captionWidth + 18 : 0
                        width: row.width - x
                        text: row.modelData.text
                        font.pixelSize: Theme.fontSecondary
                        font.bold: row.modelData.caption !== ""
                        color: Theme.text
                        wrapMode: Text.WordWrap
                    }
                }
            }

            // The runs, one row each: the run and its weights in wrapped columns of their own,
            // every reading as wide as it is; a table wider than the page scrolls sideways.
            Flickable {
                width: section.width
                height: table.height
                visible: table.count > 0 && cells.count > 0
                contentWidth: table.width
                contentHeight: table.height
                flickableDirection: Flickable.HorizontalFlick
                interactive: contentWidth > width
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Grid {
                    id: table
                    readonly property int count: section.modelData.columns || 0
                    readonly property real wide: Math.max(124, Math.min(section.width * 0.2, 190))
                    readonly property real narrow: count > 2 ? Math.max(48, (section.width - 2 * wide) / (count - 2) - columnSpacing) : 48
                    columns: Math.max(1, count)
                    columnSpacing: 8
                    rowSpacing: 4

                    Repeater {
                        id: cells
                        model: section.modelData.table || []

                        Label {
                            required property int index
                            required property string modelData
                            readonly property bool header: index < table.columns
                            readonly property bool described: index % table.columns < 2
                            width: described ? table.wide : header ? table.narrow : Math.max(table.narrow, implicitWidth)
                            text: modelData
                            font.pixelSize: Theme.fontSecondary - 1
                            font.bold: header
                            color: header ? Theme.mutedText : Theme.text
                            wrapMode: described || header ? Text.WordWrap : Text.NoWrap
                        }
                    }
                }
            }

            Label {
                width: section.width
                visible: text !== ""
                text: section.modelData.message || ""
                font.pixelSize: Theme.fontSecondary
                color: Theme.mutedText
                wrapMode: Text.WordWrap
            }
        }
    }
}
