import QtQuick
import QtQuick.Controls
import "PlotGeometry.js" as Geometry

// Vibration spectrum delivered with a measurement under the value "spectrum".
Column {
    id: plot

    required property var session

    readonly property var points: Geometry.spectrumPoints(session ? session.values["spectrum"] : undefined)
    readonly property alias canvas: canvas

    width: 560
    spacing: 12

    onPointsChanged: canvas.requestPaint()

    Label {
        width: plot.width
        text: qsTr("Спектр вибрации")
        color: "#20344c"
        font.pixelSize: 20
        font.bold: true
        wrapMode: Text.WordWrap
    }

    Label {
        width: plot.width
        visible: plot.points.length === 0
        text: qsTr("Прибор не передал массив спектра.")
        color: "#647b98"
        font.pixelSize: 18
        wrapMode: Text.WordWrap
    }

    Canvas {
        id: canvas
        width: plot.width
        height: 350
        visible: plot.points.length > 0
        antialiasing: true

        onWidthChanged: requestPaint()

        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const shape = Geometry.spectrumShape(plot.points, width, height)
            ctx.strokeStyle = "#8593a3"
            ctx.lineWidth = 1
            ctx.beginPath()
            ctx.moveTo(shape.axisTop.x, shape.axisTop.y)
            ctx.lineTo(shape.axisOrigin.x, shape.axisOrigin.y)
            ctx.lineTo(shape.axisRight.x, shape.axisRight.y)
            ctx.stroke()
            ctx.font = "14px sans-serif"
            ctx.fillStyle = "#526070"
            ctx.textAlign = "center"
            ctx.fillText(shape.title.text, shape.title.x, shape.title.y)
            ctx.textAlign = "start"
            for (const label of shape.labels)
                ctx.fillText(label.text, label.x, label.y)
            if (shape.line.length === 0)
                return
            ctx.strokeStyle = "#1967d2"
            ctx.lineWidth = 2
            ctx.beginPath()
            ctx.moveTo(shape.line[0].x, shape.line[0].y)
            for (let i = 1; i < shape.line.length; ++i)
                ctx.lineTo(shape.line[i].x, shape.line[i].y)
            ctx.stroke()
        }
    }
}
