pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls.Basic
import "PlotGeometry.js" as Geometry
import "Format.js" as Format

// Amplitude spectra of a run, one curve per measuring point, with the rotation frequency and its
// harmonics marked and labelled. `keys` name the stored spectra (point A first, then B); a
// spectrum under the value "spectrum" is shown when none of them is there.
Column {
    id: plot

    required property var session
    property var keys: []
    // The run the spectra belong to was measured (not typed or still to come).
    property bool measured: true
    property var pointNames: ["А", "B"]
    // Up to the tenth harmonic, or the whole measured range.
    property bool wholeRange: false
    property int canvasHeight: 350

    // Only the spectra, read key by key when the research changes: the whole store holds every
    // run's spectra and is dear to take over on each change.
    function valueOf(key) {
        return session ? session.value(key) : undefined
    }
    readonly property var stored: {
        const list = []
        if (!session || session.revision < 0)
            return list
        for (let i = 0; i < keys.length; ++i) {
            const value = valueOf(keys[i])
            const points = Geometry.spectrumPoints(value)
            if (points.length > 0)
                list.push({ name: pointNames[i] || "", points: points, df: Geometry.pointSpacing(points), rotation: Geometry.spectrumRotation(value) })
        }
        if (list.length === 0) {
            const points = Geometry.spectrumPoints(valueOf("spectrum"))
            if (points.length > 0)
                list.push({ name: "", points: points, df: Geometry.pointSpacing(points), rotation: 0 })
        }
        return list
    }
    readonly property var series: stored
    readonly property var points: stored.length > 0 ? stored[0].points : []
    readonly property real rotation: stored.length > 0 ? stored[0].rotation : 0
    readonly property real upper: wholeRange || rotation <= 0 ? 0 : (Geometry.maxHarmonics + 0.5) * rotation
    readonly property var shape: Geometry.spectrumShape(series, rotation, canvas.width, canvas.height, upper)
    readonly property alias canvas: canvas
    readonly property alias rangeButton: rangeButton
    readonly property alias harmonicLines: harmonicLines

    // "1× 2.51 · 2× 0.40 · …" for one curve, in mm/s.
    function harmonicText(index) {
        if (!series[index])
            return ""
        const parts = []
        for (const mark of shape.marks) {
            const peak = mark.peaks[index]
            parts.push(mark.label + " " + (peak ? Format.vibration(peak.amplitude) : "—"))
        }
        const name = series[index].name
        return (name ? qsTr("Точка %1").arg(name) + ", " : "") + qsTr("мм/с: ") + parts.join("  ·  ")
    }

    width: 560
    spacing: 10

    onShapeChanged: canvas.requestPaint()

    Row {
        width: plot.width
        spacing: Theme.spacing

        Label {
            width: plot.width - (rangeButton.visible ? rangeButton.width + 12 : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Спектр вибрации")
            color: Theme.text
            font.pixelSize: Theme.fontTitle
            font.bold: true
            wrapMode: Text.WordWrap
        }
        DesignButton {
            id: rangeButton
            visible: plot.series.length > 0 && plot.rotation > 0
            text: plot.wholeRange ? qsTr("До 10×") : qsTr("Весь спектр")
            onClicked: plot.wholeRange = !plot.wholeRange
        }
    }

    Label {
        width: plot.width
        visible: plot.series.length === 0
        // A run typed by hand, or not yet measured, has no spectrum to show.
        text: plot.measured ? qsTr("Прибор не передал массив спектра.")
                            : qsTr("Спектр появится после измерения этого пуска; у значений, введённых вручную, его нет.")
        color: Theme.hintText
        font.pixelSize: Theme.fontBody
        wrapMode: Text.WordWrap
    }

    Canvas {
        id: canvas
        width: plot.width
        height: plot.canvasHeight
        visible: plot.series.length > 0
        antialiasing: true

        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()

        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const shape = plot.shape
            const area = shape.area
            ctx.lineWidth = 1
            ctx.font = "13px sans-serif"
            ctx.fillStyle = Theme.plotLabel
            ctx.strokeStyle = Theme.spectrumGrid
            ctx.textAlign = "right"
            for (const tick of shape.yTicks) {
                ctx.beginPath()
                ctx.moveTo(area.left, tick.y)
                ctx.lineTo(area.right, tick.y)
                ctx.stroke()
                ctx.fillText(tick.text, area.left - 6, tick.y + 4)
            }
            ctx.textAlign = "center"
            for (const tick of shape.xTicks)
                ctx.fillText(tick.text, tick.x, area.bottom + 17)
            ctx.strokeStyle = Theme.spectrumAxis
            ctx.beginPath()
            ctx.moveTo(area.left, area.top)
            ctx.lineTo(area.left, area.bottom)
            ctx.lineTo(area.right, area.bottom)
            ctx.stroke()
            ctx.fillText(shape.title.text, shape.title.x, shape.title.y)
            ctx.save()
            ctx.translate(14, (area.top + area.bottom) / 2)
            ctx.rotate(-Math.PI / 2)
            ctx.fillText(qsTr("Амплитуда, мм/с"), 0, 0)
            ctx.restore()

            // Harmonic marks under the curves: dashed lines, labelled above the plot area.
            ctx.strokeStyle = Theme.markLine
            ctx.fillStyle = Theme.harmonicLabel
            ctx.font = "bold 13px sans-serif"
            ctx.setLineDash([4, 4])
            for (const mark of shape.marks) {
                ctx.beginPath()
                ctx.moveTo(mark.x, area.top)
                ctx.lineTo(mark.x, area.bottom)
                ctx.stroke()
                ctx.fillText(mark.label, mark.x, mark.labelY)
            }
            ctx.setLineDash([])

            ctx.lineWidth = 1.5
            // Round joins: a mitred spike would reach above the line's true peak.
            ctx.lineJoin = "round"
            for (const line of shape.lines) {
                if (line.points.length === 0)
                    continue
                ctx.strokeStyle = line.color
                ctx.beginPath()
                ctx.moveTo(line.points[0].x, line.points[0].y)
                for (let i = 1; i < line.points.length; ++i)
                    ctx.lineTo(line.points[i].x, line.points[i].y)
                ctx.stroke()
            }
            for (const mark of shape.marks) {
                for (const dot of mark.dots) {
                    if (!dot)
                        continue
                    ctx.fillStyle = dot.color
                    ctx.beginPath()
                    ctx.arc(dot.x, dot.y, 3.5, 0, 2 * Math.PI)
                    ctx.fill()
                }
            }
        }
    }

    Label {
        width: plot.width
        visible: plot.series.length > 0 && plot.rotation > 0
        text: qsTr("1× = %1 Гц (%2 об/мин)").arg(Format.fixed(plot.rotation, 2)).arg(Format.fixed(plot.rotation * 60, 0))
        color: Theme.harmonicLabel
        font.pixelSize: Theme.fontSecondary
        wrapMode: Text.WordWrap
    }

    Repeater {
        id: harmonicLines
        model: plot.rotation > 0 ? plot.series.length : 0

        Label {
            required property int index
            width: plot.width
            text: plot.harmonicText(index)
            color: Geometry.spectrumColors[index % Geometry.spectrumColors.length]
            font.pixelSize: Theme.fontSecondary
            wrapMode: Text.WordWrap
        }
    }
}
