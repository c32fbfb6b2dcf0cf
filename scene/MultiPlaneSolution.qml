pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Velkord
import "MultiPlane.js" as MultiPlane
import "Format.js" as Format

// The solution page of the multi-plane method: the influence coefficient matrix with its
// condition, the warning for nearly dependent planes, the weights per plane (continuous, and
// placed in the holes when their number and the weight step are given), and the vibration at
// each point and speed before and as predicted after the correction.
ColumnLayout {
    id: solution

    required property var session
    // The research's layout {planes, points, speeds, trialLeftOn}.
    required property var layout

    readonly property var units: Units
    // The research view passes its own, taken over once for all its parts.
    property var stored: session ? session.values : ({})
    readonly property var values: units.revision >= 0 ? units.displayValues(stored) : stored
    readonly property var matrix: MultiPlane.matrixRows(values, layout)
    readonly property var residuals: MultiPlane.residualRows(values, layout)
    readonly property var weights: MultiPlane.weights(values, layout)
    readonly property var singular: MultiPlane.singularValues(values, layout)
    readonly property string warning: MultiPlane.dependentWarning(stored, layout)
    readonly property real condition: Number(values["step" + MultiPlane.solutionStep(layout) + "_condition"])
    readonly property bool solved: weights.length > 0 && Format.isNumber(weights[0].mass)
    // Where each plane takes its weights as typed on this page; without them, the toolkit's
    // holes (the same in every plane) and stock step (1 to 5 steps), in stored units.
    readonly property var planeHoles: MultiPlane.planeHoles(stored, layout)
    readonly property bool perPlane: planeHoles.any
    readonly property int holes: Math.round(Number(stored["tools_positions"]) || 0)
    readonly property real weightStep: Number(stored["tools_weight_step"]) || 0
    readonly property var placement: !solved ? null
                                     : perPlane ? (planeHoles.complete ? place() : null)
                                     : holes > 0 && weightStep > 0 ? place() : null
    readonly property string vibrationUnit: units.revision >= 0 ? units.unitOf("step1_vibration_a0") : ""
    readonly property string massUnit: units.revision >= 0 ? units.unitOf("step2_input_mass") : ""

    readonly property alias matrixCells: matrixCells
    readonly property alias warningBox: warningBox
    readonly property alias residualCells: residualCells
    readonly property alias weightCells: weightCells
    readonly property alias planeDrawings: planeDrawings
    readonly property alias comparisonCells: comparisonCells

    visible: solved
    spacing: 12

    function place() {
        // The holes numbered as the drawing numbers them, in the window's convention.
        const toStored = a => units.withRotation ? (360 - a) % 360 : a
        const angles = []
        for (let j = 0; j < layout.planes; ++j)
            angles.push(perPlane ? MultiPlane.holeAngles(planeHoles.holes[j], units.shownAngle(planeHoles.firstAngle[j]), toStored)
                                 : MultiPlane.holeAngles(holes, 0, toStored))
        const problem = MultiPlane.placementProblem(stored, layout, angles,
                                                    perPlane ? planeHoles.stock : MultiPlane.stock(weightStep))
        if (!problem)
            return null
        const result = Tools.placeWeights(problem)
        return result && result.placed ? result : null
    }

    function massText(grams) {
        const shown = units.displayValues({ "step2_input_mass": grams })["step2_input_mass"]
        return Format.mass(shown) + " " + massUnit
    }

    // The weights placed on a plane's holes (plane from 0) for its drawing: {position (hole from
    // 1), angle, mass} shown in the window's units and convention.
    function placedOn(plane) {
        if (!placement)
            return []
        return placement.placed.filter(p => p.plane === plane).map(p => ({
            position: p.hole + 1,
            angle: units.shownAngle(p.angle),
            mass: units.displayValues({ "step2_input_mass": p.mass })["step2_input_mass"]
        }))
    }

    // The discrete weights of a plane as text: each hole's number, angle and mass.
    function placedText(plane) {
        if (!placement)
            return ""
        const parts = placement.placed.filter(p => p.plane === plane - 1)
                .map(p => qsTr("отв. %1 (%2°): %3").arg(p.hole + 1).arg(Format.angle(units.shownAngle(p.angle))).arg(massText(p.mass)))
        return parts.length > 0 ? parts.join("; ") : qsTr("без груза")
    }

    function cellText(cell) {
        return Format.significant(cell.amplitude, 3) + " ∠ " + Format.angle(cell.phase) + "°"
    }

    component Cell: Label {
        id: cell
        property bool header: false
        Layout.fillWidth: true
        padding: 6
        font.pixelSize: Theme.fontSecondary
        font.bold: header
        color: Theme.text
        wrapMode: Text.Wrap
        background: Rectangle {
            color: cell.header ? Theme.progressTrack : "transparent"
            border.color: Theme.divider
        }
    }

    component Heading: Label {
        Layout.fillWidth: true
        Layout.topMargin: 6
        font.pixelSize: Theme.fontTitle
        font.bold: true
        color: Theme.text
        wrapMode: Text.WordWrap
    }

    Heading {
        text: qsTr("Матрица коэффициентов влияния, %1 (отклик в точке на груз в плоскости)")
              .arg(solution.units.revision >= 0 ? solution.units.unitOf("step" + MultiPlane.solutionStep(solution.layout) + "_dci_a1") : "")
    }

    GridLayout {
        id: matrixGrid
        Layout.fillWidth: true
        columns: solution.layout.planes + 1
        columnSpacing: 0
        rowSpacing: 0

        Cell { header: true; text: solution.layout.speeds > 1 ? qsTr("Точка, скорость") : qsTr("Точка") }
        Repeater {
            model: solution.layout.planes
            Cell {
                required property int index
                header: true
                text: qsTr("Плоскость %1").arg(index + 1)
            }
        }
        Repeater {
            id: matrixCells
            model: solution.matrix.length * (solution.layout.planes + 1)
            Cell {
                required property int index
                readonly property int row: Math.floor(index / (solution.layout.planes + 1))
                readonly property int column: index % (solution.layout.planes + 1)
                readonly property var entry: solution.matrix[row]
                header: column === 0
                text: !entry ? "" : column === 0
                      ? (solution.layout.speeds > 1 ? entry.point + ", " + qsTr("скорость %1").arg(entry.speed) : entry.point)
                      : solution.cellText(entry.cells[column - 1])
            }
        }
    }

    Label {
        Layout.fillWidth: true
        text: qsTr("Число обусловленности %1 (сингулярные числа: %2). До 30 грузы определены надёжно.")
              .arg(solution.condition >= 1e15 ? "∞" : Format.significant(solution.condition, 3))
              .arg(solution.singular.map(s => Format.significant(s, 3)).join("; "))
        font.pixelSize: Theme.fontSecondary
        color: Theme.mutedText
        wrapMode: Text.Wrap
    }

    Rectangle {
        id: warningBox
        readonly property alias text: warningText.text
        Layout.fillWidth: true
        visible: solution.warning.length > 0
        implicitHeight: warningColumn.implicitHeight + 28
        radius: Theme.panelRadius
        color: Theme.warningBackground
        border.color: Theme.warningFrame
        Column {
            id: warningColumn
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 6
            Label {
                width: parent.width
                text: qsTr("Плоскости почти зависимы")
                font.pixelSize: Theme.fontTitle
                font.bold: true
                color: Theme.warningTitle
                wrapMode: Text.WordWrap
            }
            Label {
                id: warningText
                width: parent.width
                text: solution.warning
                font.pixelSize: Theme.fontBody
                color: Theme.warningText
                wrapMode: Text.WordWrap
            }
        }
    }

    // Nearly dependent planes: the three ways of solving side by side, so the engineer sees what
    // regularisation costs in vibration and saves in mass.
    readonly property var comparison: MultiPlane.comparisonRows(values, layout)

    Heading {
        visible: solution.comparison.length > 0
        text: qsTr("Сравнение решений при плохой обусловленности")
    }

    GridLayout {
        Layout.fillWidth: true
        visible: solution.comparison.length > 0
        columns: solution.layout.planes + 3
        columnSpacing: 0
        rowSpacing: 0

        // Columns of one width: the table reads across, method by method.
        Cell { header: true; Layout.preferredWidth: 150; Layout.fillHeight: true; text: qsTr("Метод") }
        Repeater {
            model: solution.layout.planes
            Cell {
                required property int index
                Layout.preferredWidth: 100
                Layout.fillHeight: true
                header: true
                text: qsTr("Плоскость %1").arg(index + 1)
            }
        }
        Cell { header: true; Layout.preferredWidth: 100; Layout.fillHeight: true; text: qsTr("Сумма масс, %1").arg(solution.massUnit) }
        Cell { header: true; Layout.preferredWidth: 100; Layout.fillHeight: true; text: qsTr("Вибрация наибольшая / СКЗ, %1").arg(solution.vibrationUnit) }
        Repeater {
            id: comparisonCells
            model: solution.comparison.length * (solution.layout.planes + 3)
            Cell {
                required property int index
                Layout.preferredWidth: column === 0 ? 150 : 100
                Layout.fillHeight: true
                readonly property int columns: solution.layout.planes + 3
                readonly property var entry: solution.comparison[Math.floor(index / columns)]
                readonly property int column: index % columns
                header: column === 0
                text: !entry ? ""
                      : column === 0 ? entry.name
                      : column <= solution.layout.planes
                        ? Format.mass(entry.masses[column - 1]) + " " + solution.massUnit + " ∠ " + Format.angle(entry.angles[column - 1]) + "°"
                      : column === solution.layout.planes + 1 ? Format.mass(entry.total)
                      : MultiPlane.vibrationText(entry.largest) + " / " + MultiPlane.vibrationText(entry.rms)
            }
        }
    }

    Label {
        Layout.fillWidth: true
        visible: solution.comparison.length > 0
        text: qsTr("Метод наименьших квадратов без регуляризации даёт наименьшую вибрацию по точкам, но при почти зависимых плоскостях — большие грузы, чувствительные к погрешности измерений. Регуляризация (α = %1) уменьшает грузы ценой небольшого роста вибрации; минимакс ограничивает наибольшую вибрацию в точках.")
              .arg(Format.significant(Number(solution.stored["step" + MultiPlane.solutionStep(solution.layout) + "_compare_regularization"]), 2))
        font.pixelSize: Theme.fontSecondary
        color: Theme.mutedText
        wrapMode: Text.Wrap
    }

    Heading {
        text: qsTr("Корректирующие грузы")
    }

    GridLayout {
        Layout.fillWidth: true
        columns: solution.placement ? 3 : 2
        columnSpacing: 0
        rowSpacing: 0

        Cell { header: true; text: qsTr("Плоскость") }
        Cell { header: true; text: qsTr("Непрерывное решение") }
        Cell { header: true; visible: !!solution.placement
               text: solution.perPlane ? qsTr("По отверстиям плоскости (набор грузов плоскости)")
                                       : qsTr("По отверстиям (%1 в плоскости, шаг грузов %2)").arg(solution.holes).arg(solution.massText(solution.weightStep)) }
        Repeater {
            id: weightCells
            model: solution.weights.length * (solution.placement ? 3 : 2)
            Cell {
                required property int index
                readonly property int width_: solution.placement ? 3 : 2
                readonly property var entry: solution.weights[Math.floor(index / width_)]
                readonly property int column: index % width_
                header: column === 0
                text: !entry ? "" : column === 0 ? String(entry.plane)
                      : column === 1 ? Format.mass(entry.mass) + (Format.isNumber(entry.u) ? " ± " + Format.mass(entry.u) : "")
                                       + " " + solution.massUnit + " ∠ " + Format.angle(entry.angle) + "°"
                      : solution.placedText(entry.plane)
            }
        }
    }

    Label {
        id: holesIncomplete
        Layout.fillWidth: true
        visible: solution.solved && solution.perPlane && !solution.planeHoles.complete
        text: qsTr("Для грузов по отверстиям задайте для каждой плоскости число отверстий (от 1 до 360) и наименьший груз набора.")
        font.pixelSize: Theme.fontSecondary
        color: Theme.mutedText
        wrapMode: Text.Wrap
    }

    Label {
        Layout.fillWidth: true
        visible: !!solution.placement
        text: solution.placement ? qsTr("Наибольшая ожидаемая вибрация при грузах по отверстиям: %1 %2%3")
                                   .arg(MultiPlane.vibrationText(solution.placement.largest)).arg(solution.vibrationUnit)
                                   .arg(solution.placement.proven ? qsTr(" (оптимум доказан)") : "") : ""
        font.pixelSize: Theme.fontSecondary
        color: Theme.mutedText
        wrapMode: Text.Wrap
    }

    Heading {
        text: qsTr("Грузы на роторе по плоскостям")
    }

    // Each plane seen from the rotor's end: the continuous weight at its angle and, beside it,
    // the weights placed on the plane's holes (the continuous direction dashed), angles in the
    // window's convention.
    Flow {
        id: drawings
        Layout.fillWidth: true
        spacing: Theme.spacing

        Repeater {
            id: planeDrawings
            model: solution.weights.length
            Column {
                id: planeColumn
                required property int index
                readonly property var entry: solution.weights[index]
                readonly property int positions: solution.perPlane ? solution.planeHoles.holes[index] || 0 : solution.holes
                readonly property real firstAngle: solution.perPlane
                                                   ? solution.units.shownAngle(solution.planeHoles.firstAngle[index] || 0) : 0
                spacing: 4

                Label {
                    text: qsTr("Плоскость %1").arg(planeColumn.index + 1)
                    font.pixelSize: Theme.fontBody
                    font.bold: true
                    color: Theme.text
                }
                Row {
                    spacing: Theme.spacing
                    Column {
                        spacing: 2
                        RotorDrawing {
                            width: 330
                            height: 330
                            positions: planeColumn.positions
                            firstAngle: planeColumn.firstAngle
                            places: planeColumn.entry && Format.isNumber(planeColumn.entry.mass)
                                    ? [{ position: 0, angle: planeColumn.entry.angle, mass: planeColumn.entry.mass }] : []
                            correctionAngle: planeColumn.entry && Format.isNumber(planeColumn.entry.angle) ? planeColumn.entry.angle : 0
                            massUnit: solution.massUnit
                            withRotation: solution.units.withRotation
                        }
                        Label {
                            width: 330
                            horizontalAlignment: Text.AlignHCenter
                            text: qsTr("непрерывное решение")
                            font.pixelSize: Theme.fontSecondary
                            color: Theme.mutedText
                        }
                    }
                    Column {
                        visible: !!solution.placement
                        spacing: 2
                        RotorDrawing {
                            width: 330
                            height: 330
                            positions: planeColumn.positions
                            firstAngle: planeColumn.firstAngle
                            places: solution.placedOn(planeColumn.index)
                            correctionAngle: planeColumn.entry && Format.isNumber(planeColumn.entry.angle) ? planeColumn.entry.angle : 0
                            massUnit: solution.massUnit
                            withRotation: solution.units.withRotation
                        }
                        Label {
                            width: 330
                            horizontalAlignment: Text.AlignHCenter
                            text: qsTr("по отверстиям")
                            font.pixelSize: Theme.fontSecondary
                            color: Theme.mutedText
                        }
                    }
                }
            }
        }
    }

    Heading {
        text: qsTr("Вибрация в точках до и после коррекции (ожидаемая), %1").arg(solution.vibrationUnit)
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 5
        columnSpacing: 0
        rowSpacing: 0

        Cell { header: true; text: qsTr("Точка") }
        Cell { header: true; text: qsTr("Скорость") }
        Cell { header: true; text: solution.layout.trialLeftOn ? qsTr("До (с пробными грузами)") : qsTr("До") }
        Cell { header: true; text: qsTr("После") }
        Cell { header: true; text: qsTr("Диапазон (5–95 %)") }
        Repeater {
            id: residualCells
            model: solution.residuals.length * 5
            Cell {
                required property int index
                readonly property var entry: solution.residuals[Math.floor(index / 5)]
                readonly property int column: index % 5
                header: column === 0
                text: !entry ? "" : [entry.point, String(entry.speed), MultiPlane.vibrationText(entry.before),
                                     MultiPlane.vibrationText(entry.after) + (Format.isNumber(entry.percent) ? " (" + (entry.percent < 0.05 ? "0" : Format.significant(entry.percent, 2)) + " %)" : ""),
                                     Format.isNumber(entry.low) ? MultiPlane.vibrationText(entry.low) + " – " + MultiPlane.vibrationText(entry.high) : "—"][column]
            }
        }
    }
}
