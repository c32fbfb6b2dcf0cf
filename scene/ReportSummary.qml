pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls.Basic
import "Report.js" as Report
import "Toolkit.js" as Toolkit

// The report page of a research: the verdict first, then start data, runs, corrections and the
// control run as captioned values with units.
Column {
    id: summary

    required property BalancingSession session

    readonly property var values: session ? session.values : ({})
    readonly property int mode: session ? session.mode : 0
    // In the window's units and angle convention, as the PDF report.
    readonly property DisplayUnits units: Balancer.units
    readonly property var shown: units.revision >= 0 ? units.displayValues(values) : values
    readonly property var unitOf: units.revision >= 0 ? key => units.reportUnitOf(key) : null
    // Built only while shown: every change of the values would rebuild it.
    readonly property var trimSteps: visible && units.revision >= 0
                                     ? Report.trimStepValues(values, mode).map(v => units.displayValues(v)) : []
    readonly property var sections: visible ? Report.summary(shown, mode, unitOf, trimSteps,
        (mass, angle) => Toolkit.drillingText(values, units, Balancer.tools, values[mass], values[angle])) : []
    // Pass or fail by the balancing tools' rule, as the verdict line beside it and the PDF.
    readonly property var judged: session ? Balancer.tools.verdict(values, mode) : ({ available: false })
    readonly property var verdict: Report.verdict(shown, mode, unitOf, judged)
    readonly property alias verdictText: verdictText
    readonly property alias sectionItems: sectionItems

    spacing: Theme.groupSpacing

    Rectangle {
        width: summary.width
        height: verdictText.implicitHeight + 28
        radius: 12
        color: summary.verdict.state === "pass" ? Theme.passBackground : summary.verdict.state === "fail" ? Theme.failBackground : Theme.inset
        border.color: summary.verdict.state === "pass" ? Theme.passFrame : summary.verdict.state === "fail" ? Theme.failFrame : Theme.frame

        Label {
            id: verdictText
            objectName: "reportVerdict"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: Theme.notePadding
            text: summary.verdict.text
            font.pixelSize: Theme.fontEmphasis
            font.bold: true
            color: summary.verdict.state === "pass" ? Theme.passText : summary.verdict.state === "fail" ? Theme.failText : Theme.text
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
            spacing: Theme.spacingTight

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
        }
    }
}
