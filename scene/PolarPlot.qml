pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls
import QtQuick.Layouts
import "PlotGeometry.js" as Geometry
import "Labels.js" as Labels

// Polar plot of a research: the four-run circle construction in the method without phase,
// vibration and mass vectors on a polar grid in the methods with phase. The rings carry their
// amplitudes; a legend names every vector and circle in its colour.
Column {
    id: plot

    required property var session
    property var keys: []
    property int canvasHeight: 360

    // The values as shown and their captions; the research view passes them in the chosen
    // units and angle convention (`mirrored`: angles counted with the rotation).
    property var values: session ? session.values : ({})
    property var label: Labels.label
    property bool mirrored: false
    readonly property bool amplitudeOnly: session ? session.mode === WorkflowTable.SinglePlane : false
    readonly property var amplitudeCircles: amplitudeOnly ? Geometry.amplitudeCircles(values, keys, mirrored) : []
    readonly property var effect: amplitudeOnly ? Geometry.effectPoint(values, keys) : null
    readonly property var vectors: amplitudeOnly ? [] : Geometry.vectors(values, keys, label)
    readonly property var scale: Geometry.polarScale(amplitudeCircles, effect, vectors)
    // The rings' unit, in the window's units.
    readonly property string unit: {
        const units = Units
        const unitOfKey = units && units.revision >= 0 ? key => units.unitOf(key) : null
        return Geometry.vectorUnit(amplitudeOnly ? [{ key: "step1_vibration_a0" }] : vectors, unitOfKey)
    }
    readonly property alias canvas: canvas
    readonly property alias legend: legend

    width: 520
    spacing: 8

    onAmplitudeCirclesChanged: canvas.requestPaint()
    onVectorsChanged: canvas.requestPaint()
    onEffectChanged: canvas.requestPaint()
    onMirroredChanged: canvas.requestPaint()

    Label {
        width: plot.width
        text: plot.amplitudeOnly ? qsTr("Геометрическое построение без измерения фазы")
                                 : qsTr("Амплитуды и векторы (0° сверху)")
        color: Theme.text
        font.pixelSize: Theme.fontTitle
        font.bold: true
        wrapMode: Text.WordWrap
    }

    Canvas {
        id: canvas
        width: plot.width
        height: plot.canvasHeight
        antialiasing: true

        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()

        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const grid = Geometry.polarGrid(width, height, plot.scale, plot.unit, plot.mirrored)
            ctx.lineWidth = 1
            ctx.strokeStyle = Theme.plotGrid
            for (const ring of grid.rings) {
                ctx.beginPath()
                ctx.arc(grid.cx, grid.cy, ring, 0, 2 * Math.PI)
                ctx.stroke()
            }
            ctx.strokeStyle = Theme.plotAxis
            ctx.beginPath()
            ctx.moveTo(grid.cx - grid.r, grid.cy)
            ctx.lineTo(grid.cx + grid.r, grid.cy)
            ctx.moveTo(grid.cx, grid.cy - grid.r)
            ctx.lineTo(grid.cx, grid.cy + grid.r)
            ctx.stroke()
            ctx.font = "14px sans-serif"
            ctx.fillStyle = Theme.plotLabel
            for (const label of grid.labels)
                ctx.fillText(label.text, label.x, label.y)
            // The rotor's direction of rotation.
            ctx.strokeStyle = Theme.plotLabel
            ctx.lineWidth = 2
            for (const line of [grid.rotation.points, grid.rotation.head]) {
                ctx.beginPath()
                ctx.moveTo(line[0].x, line[0].y)
                for (let i = 1; i < line.length; ++i)
                    ctx.lineTo(line[i].x, line[i].y)
                ctx.stroke()
            }
            ctx.font = "12px sans-serif"
            ctx.fillStyle = Theme.plotRingLabel
            for (const label of grid.ringLabels)
                ctx.fillText(label.text, label.x, label.y)

            if (plot.amplitudeOnly) {
                for (const circle of Geometry.circleShapes(plot.amplitudeCircles, grid, plot.scale.outer)) {
                    ctx.strokeStyle = circle.color
                    ctx.lineWidth = circle.lineWidth
                    ctx.beginPath()
                    ctx.arc(circle.x, circle.y, circle.radius, 0, 2 * Math.PI)
                    ctx.stroke()
                    if (!circle.marked)
                        continue
                    ctx.fillStyle = circle.color
                    ctx.beginPath()
                    ctx.arc(circle.x, circle.y, 3, 0, 2 * Math.PI)
                    ctx.fill()
                    ctx.font = "16px sans-serif"
                    ctx.textAlign = circle.labelAlign
                    ctx.fillText(circle.label, circle.labelX, circle.labelY)
                    ctx.textAlign = "start"
                }
                if (plot.effect) {
                    // The solution: the trial weight's effect found where the circles meet, and
                    // the bearing of the correction from the origin.
                    const k = grid.r / plot.scale.outer
                    const ex = grid.cx + plot.effect.x * k
                    const ey = grid.cy - plot.effect.y * k
                    ctx.strokeStyle = Theme.plotInk
                    ctx.lineWidth = 2
                    ctx.setLineDash([6, 4])
                    ctx.beginPath()
                    ctx.moveTo(grid.cx, grid.cy)
                    ctx.lineTo(ex, ey)
                    ctx.stroke()
                    ctx.setLineDash([])
                    ctx.fillStyle = Theme.plotInk
                    ctx.beginPath()
                    ctx.arc(ex, ey, 6, 0, 2 * Math.PI)
                    ctx.fill()
                    ctx.fillStyle = Theme.surface
                    ctx.beginPath()
                    ctx.arc(ex, ey, 2.5, 0, 2 * Math.PI)
                    ctx.fill()
                    ctx.fillStyle = Theme.plotInk
                    ctx.font = "bold 15px sans-serif"
                    ctx.fillText("T", ex + 9, ey - 8)
                }
                return
            }

            const ends = Geometry.vectorShapes(plot.vectors, grid, plot.scale.outer, plot.mirrored)
            ctx.lineWidth = 2
            for (const end of ends) {
                ctx.strokeStyle = end.color
                ctx.fillStyle = end.color
                ctx.setLineDash(end.dashed ? [6, 4] : [])
                ctx.beginPath()
                ctx.moveTo(grid.cx, grid.cy)
                ctx.lineTo(end.x, end.y)
                ctx.stroke()
                ctx.beginPath()
                ctx.arc(end.x, end.y, 4, 0, 2 * Math.PI)
                ctx.fill()
            }
            ctx.setLineDash([])
        }
    }

    // The legend: a swatch in the line's colour and the rounded value of each vector or circle.
    Column {
        id: legend
        width: plot.width
        spacing: 4

        Repeater {
            model: plot.amplitudeOnly
                   ? Geometry.circleLegend(plot.amplitudeCircles, plot.effect, plot.unit, plot.values["step6_blnc_angel"])
                   : Geometry.vectorLegend(plot.vectors)

            RowLayout {
                id: entry
                required property var modelData
                width: legend.width
                spacing: 8

                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 9
                    implicitWidth: 22
                    implicitHeight: entry.modelData.dashed ? 2 : 4
                    color: entry.modelData.color
                }
                Label {
                    Layout.fillWidth: true
                    text: entry.modelData.text
                    color: Theme.text
                    font.pixelSize: Theme.fontSecondary
                    wrapMode: Text.WordWrap
                }
            }
        }
    }
}
