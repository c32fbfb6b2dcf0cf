import QtQuick
import Velkord
import QtQuick.Controls
import "Toolkit.js" as Toolkit
import "Format.js" as Format

// The verdict after the control run: the residual unbalance against the permissible one of
// the balance grade, in or out of tolerance, and the reduction of the unbalance.
Label {
    id: line

    required property var session
    // The research view passes its own, taken over once for all its parts.
    property var values: session ? session.values : ({})
    readonly property var units: Units
    readonly property var verdict: session ? Tools.verdict(values, session.mode) : ({ available: false })
    readonly property bool available: verdict.available === true

    // An unbalance in the units shown.
    function unbalance(x) {
        return Toolkit.fixed(units.toDisplay("start_acceptable_residual_imbalance", x, values), 1)
    }

    function verdictText(v, revision) {
        if (!v.available)
            return ""
        const unit = units.unitOf("start_acceptable_residual_imbalance")
        // Shares that differ (by the positions of bearings and planes) are listed plane by plane.
        const shares = v.permissibleByPlane || []
        const equal = shares.every(p => p === v.permissible)
        return qsTr("Остаточный дисбаланс %1 %2 при допустимом %3 %2%4 (G %5): %6, снижение на %7 %")
            .arg(v.residual.map(line.unbalance).join(" / ")).arg(unit)
            .arg(equal ? line.unbalance(v.permissible) : shares.map(line.unbalance).join(" / "))
            .arg(v.residual.length > 1 && equal ? qsTr(" на плоскость") : "")
            .arg(Format.plain(v.grade))
            .arg(v.withinTolerance ? qsTr("в допуске") : qsTr("вне допуска"))
            .arg(Toolkit.fixed(v.reductionPercent, 0))
    }

    objectName: "controlVerdict"
    visible: available
    text: verdictText(verdict, units.revision)
    font.pixelSize: Theme.fontTitle
    font.bold: true
    color: verdict.withinTolerance ? Theme.passText : Theme.failText
    wrapMode: Text.WordWrap
}
