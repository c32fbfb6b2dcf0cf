import QtQuick
import Velkord
import QtQuick.Controls
import "PlotGeometry.js" as Geometry
import "Format.js" as Format

// Instructions and diagram for placing the trial weight on a trial-run page of the four-run
// method.
Rectangle {
    id: guide

    required property int angle
    required property string reading
    property var mass
    property var mountingRadius
    // Where the weight stood in the run before, and the units the mass and radius are in.
    property int previousAngle: angle - 120
    property string massUnit: qsTr("г")
    property string lengthUnit: qsTr("мм")
    // The angle convention of `angle` and `previousAngle`: counted with the rotation.
    property bool withRotation: false

    readonly property alias canvas: canvas
    readonly property alias heading: heading
    readonly property alias body: body

    // A finite number to six significant digits with the language's separator, else an em dash.
    function numberText(value) {
        if (typeof value !== "number" || !isFinite(value))
            return "—"
        return Format.plain(Number(value.toPrecision(6)))
    }

    width: 520
    implicitHeight: content.implicitHeight + 32
    radius: Theme.panelRadius
    color: Theme.inset
    border.color: Theme.frame

    onAngleChanged: canvas.requestPaint()
    onWithRotationChanged: canvas.requestPaint()

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.panelPadding
        spacing: Theme.spacing

        Label {
            id: heading
            width: content.width
            text: qsTr("Установите пробный груз на отметку %1°").arg(guide.angle)
            font.pixelSize: Theme.fontHeading
            font.bold: true
            color: Theme.text
            wrapMode: Text.WordWrap
        }

        Label {
            id: body
            width: content.width
            font.pixelSize: Theme.fontEmphasis
            color: Theme.text
            lineHeight: 1.2
            wrapMode: Text.WordWrap
            text: (guide.angle === 0
                   ? qsTr("1. Остановите ротор. Закрепите выбранный пробный груз на балансировочной плоскости в положении 0°.")
                   : qsTr("1. Остановите ротор. Перенесите тот же пробный груз с отметки %1° на отметку %2°. Дополнительный груз не устанавливайте.")
                     .arg(guide.previousAngle).arg(guide.angle))
                  + "\n" + qsTr("Масса пробного груза: %1 %3. Радиус установки: %2 %4.")
                    .arg(guide.numberText(guide.mass)).arg(guide.numberText(guide.mountingRadius))
                    .arg(guide.massUnit).arg(guide.lengthUnit)
                  + "\n" + qsTr("2. Запустите ротор на заданной скорости и дождитесь устойчивого режима.")
                  + "\n" + qsTr("3. Нажмите «Провести измерение» или введите измеренную вибрацию %1 вручную. Затем перейдите к следующему этапу.")
                    .arg(guide.reading)
        }

        Canvas {
            id: canvas
            width: content.width
            height: 280
            antialiasing: true

            onWidthChanged: requestPaint()

            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                const diagram = Geometry.trialDiagram(width, height, guide.angle, guide.withRotation)
                ctx.strokeStyle = Theme.drawingLine
                ctx.lineWidth = 4
                ctx.beginPath()
                ctx.arc(diagram.cx, diagram.cy, diagram.radius, 0, 2 * Math.PI)
                ctx.stroke()
                ctx.font = "18px sans-serif"
                ctx.textAlign = "center"
                for (const dot of diagram.dots) {
                    ctx.fillStyle = dot.color
                    ctx.beginPath()
                    ctx.arc(dot.x, dot.y, dot.radius, 0, 2 * Math.PI)
                    ctx.fill()
                }
                // The labels of 120° and 240° reach into the large dot of the page's position;
                // a rim in the panel colour keeps them legible there.
                ctx.lineWidth = 4
                ctx.lineJoin = "round"
                ctx.strokeStyle = guide.color
                for (const dot of diagram.dots) {
                    ctx.strokeText(dot.label, dot.labelX, dot.labelY)
                    ctx.fillStyle = dot.color
                    ctx.fillText(dot.label, dot.labelX, dot.labelY)
                }
                // The rotor's direction of rotation.
                ctx.strokeStyle = Theme.plotLabel
                ctx.lineWidth = 2
                for (const line of [diagram.rotation.points, diagram.rotation.head]) {
                    ctx.beginPath()
                    ctx.moveTo(line[0].x, line[0].y)
                    for (let i = 1; i < line.length; ++i)
                        ctx.lineTo(line[i].x, line[i].y)
                    ctx.stroke()
                }
            }
        }
    }
}
