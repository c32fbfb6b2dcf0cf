pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import "PlotGeometry.js" as Geometry
import "Format.js" as Format

// The signals of a recording: a time plot of each channel with the tachometer marks over a
// window the operator chooses, and the amplitude spectrum of one channel.
DesignDialog {
    id: dialog

    // The backend's recording viewer; open a file with it before opening the dialog.
    property var viewer: Measurement.recordingViewer
    // Seconds shown (0: the whole recording) and where the window starts (share of the rest).
    property real windowLength: 0.2
    property real windowPosition: 0
    property int spectrumChannel: viewer && viewer.channels.length > 1 ? 1 : 0
    // The spectrum's upper frequency, Hz.
    property real spectrumUpper: 200

    readonly property var span: Geometry.timeWindow(viewer ? viewer.duration : 0, windowLength, windowPosition)
    readonly property var spectrumPoints: visible && viewer && viewer.loaded
                                          ? viewer.spectrum(spectrumChannel).filter(p => p.frequency <= spectrumUpper) : []
    // The spectrum in canvas pixels, drawn as the run's spectra are (PlotGeometry.spectrumShape).
    readonly property var spectrumShape: Geometry.spectrumShape(
        spectrumPoints.length > 0 ? [{ points: spectrumPoints }] : [], 0,
        spectrumCanvas.width, spectrumCanvas.height, spectrumUpper)
    readonly property alias traces: traces
    readonly property alias spectrumCanvas: spectrumCanvas

    function secondsText(value) {
        return Format.decimal(value.toFixed(value < 1 ? 3 : 2))
    }

    title: qsTr("Сигналы записи")
    modal: true
    parent: T.Overlay.overlay
    width: Math.min(1180, parent ? parent.width - 40 : 1180)
    height: Math.min(960, parent ? parent.height - 40 : 900)
    anchors.centerIn: T.Overlay.overlay

    onSpanChanged: traces.repaint()
    onOpened: {
        traces.repaint()
        spectrumCanvas.requestPaint()
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        clip: true

        ColumnLayout {
            width: scroll.availableWidth - 16
            spacing: Theme.spacing

            Text {
                objectName: "recordingInfo"
                Layout.fillWidth: true
                text: dialog.viewer && dialog.viewer.loaded
                      ? qsTr("%1 · %2 · %3 Гц · %4 с · %5").arg(dialog.viewer.label)
                            .arg(dialog.viewer.startTime.replace("T", " ").substring(0, 19))
                            .arg(dialog.viewer.sampleRate).arg(dialog.secondsText(dialog.viewer.duration))
                            .arg(dialog.viewer.driver)
                      : ""
                color: Theme.mutedText
                font.pixelSize: Theme.fontSecondary
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing

                Text {
                    text: qsTr("Окно")
                    color: Theme.mutedText
                    font.pixelSize: Theme.fontSecondary
                }
                DesignComboBox {
                    id: windowBox
                    objectName: "windowBox"
                    Layout.preferredWidth: 220
                    readonly property var lengths: [0, 1, 0.2, 0.05]
                    model: [qsTr("Вся запись"), qsTr("1 с"), qsTr("0,2 с"), qsTr("0,05 с")]
                    currentIndex: lengths.indexOf(dialog.windowLength)
                    onActivated: index => dialog.windowLength = lengths[index]
                }
                Slider {
                    id: positionSlider
                    objectName: "positionSlider"
                    Layout.fillWidth: true
                    enabled: dialog.windowLength > 0
                    from: 0
                    to: 1
                    value: dialog.windowPosition
                    onMoved: dialog.windowPosition = value
                }
                Text {
                    objectName: "spanText"
                    text: qsTr("%1 – %2 с").arg(dialog.secondsText(dialog.span.from)).arg(dialog.secondsText(dialog.span.to))
                    color: Theme.mutedText
                    font.pixelSize: Theme.fontSecondary
                }
            }

            Repeater {
                id: traces
                model: dialog.viewer ? dialog.viewer.channels : []

                function repaint() {
                    for (let i = 0; i < count; ++i) {
                        const item = itemAt(i)
                        if (item)
                            item.canvas.requestPaint()
                    }
                }

                ColumnLayout {
                    id: trace
                    required property int index
                    required property string modelData
                    readonly property alias canvas: canvas
                    Layout.fillWidth: true
                    spacing: 2

                    Text {
                        text: trace.modelData
                        color: Theme.text
                        font.pixelSize: Theme.fontSecondary
                        font.bold: true
                    }
                    Canvas {
                        id: canvas
                        Layout.fillWidth: true
                        Layout.preferredHeight: 90
                        onWidthChanged: requestPaint()
                        onPaint: {
                            const ctx = getContext("2d")
                            ctx.reset()
                            const viewer = dialog.viewer
                            const span = dialog.span
                            if (!viewer || !viewer.loaded || !dialog.visible || !span)
                                return
                            const columns = Math.max(1, Math.floor(width - 80))
                            const shape = Geometry.traceShape(
                                viewer.trace(trace.index, span.from, span.to, columns),
                                viewer.range(trace.index), viewer.marks(span.from, span.to),
                                span.from, span.to, width, height)
                            ctx.fillStyle = Theme.inset
                            ctx.fillRect(shape.left, shape.top, shape.right - shape.left, shape.bottom - shape.top)
                            ctx.lineWidth = 1
                            if (shape.zeroY >= 0) {
                                ctx.strokeStyle = Theme.plotGrid
                                ctx.beginPath()
                                ctx.moveTo(shape.left, shape.zeroY)
                                ctx.lineTo(shape.right, shape.zeroY)
                                ctx.stroke()
                            }
                            ctx.strokeStyle = Theme.signalLine
                            ctx.beginPath()
                            for (let i = 0; i < shape.bars.length; ++i) {
                                const b = shape.bars[i]
                                if (i === 0)
                                    ctx.moveTo(b.x, b.y0)
                                else
                                    ctx.lineTo(b.x, b.y0)
                                ctx.lineTo(b.x, b.y1)
                            }
                            ctx.stroke()
                            // The marks over the trace, so that they show however dense it is.
                            ctx.strokeStyle = Theme.markLine
                            ctx.lineWidth = 2
                            ctx.beginPath()
                            for (const x of shape.marks) {
                                ctx.moveTo(x, shape.top)
                                ctx.lineTo(x, shape.bottom)
                            }
                            ctx.stroke()
                            ctx.font = "13px sans-serif"
                            ctx.fillStyle = Theme.plotLabel
                            for (const label of shape.labels)
                                ctx.fillText(label.text, label.x, label.y)
                        }
                    }
                }
            }

            Text {
                Layout.fillWidth: true
                text: qsTr("Оранжевые линии — метки тахометра (середины его импульсов); значения в единицах датчиков.")
                color: Theme.hintText
                font.pixelSize: Theme.fontSmall
                wrapMode: Text.WordWrap
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: Theme.spacing

                Text {
                    text: qsTr("Спектр (СКЗ, окно Ханна)")
                    color: Theme.text
                    font.pixelSize: Theme.fontSecondary
                    font.bold: true
                }
                DesignComboBox {
                    objectName: "spectrumChannelBox"
                    Layout.preferredWidth: 220
                    model: dialog.viewer ? dialog.viewer.channels : []
                    currentIndex: dialog.spectrumChannel
                    onActivated: index => dialog.spectrumChannel = index
                }
                DesignComboBox {
                    objectName: "spectrumUpperBox"
                    Layout.preferredWidth: 200
                    readonly property var uppers: [100, 200, 500, 1000]
                    model: [qsTr("до 100 Гц"), qsTr("до 200 Гц"), qsTr("до 500 Гц"), qsTr("до 1000 Гц")]
                    currentIndex: uppers.indexOf(dialog.spectrumUpper)
                    onActivated: index => dialog.spectrumUpper = uppers[index]
                }
                Item { Layout.fillWidth: true }
            }

            Canvas {
                id: spectrumCanvas
                Layout.fillWidth: true
                Layout.preferredHeight: 190
                onWidthChanged: requestPaint()
                Connections {
                    target: dialog
                    function onSpectrumShapeChanged() { spectrumCanvas.requestPaint() }
                }
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    const shape = dialog.spectrumShape
                    if (shape.lines.length === 0)
                        return
                    const area = shape.area
                    ctx.lineWidth = 1
                    ctx.font = "13px sans-serif"
                    ctx.fillStyle = Theme.plotLabel
                    ctx.textAlign = "right"
                    for (const tick of shape.yTicks)
                        ctx.fillText(tick.text, area.left - 6, tick.y + 4)
                    ctx.textAlign = "center"
                    for (const tick of shape.xTicks)
                        ctx.fillText(tick.text, tick.x, area.bottom + 17)
                    ctx.fillText(shape.title.text, shape.title.x, shape.title.y)
                    ctx.strokeStyle = Theme.spectrumAxis
                    ctx.beginPath()
                    ctx.moveTo(area.left, area.top)
                    ctx.lineTo(area.left, area.bottom)
                    ctx.lineTo(area.right, area.bottom)
                    ctx.stroke()
                    const line = shape.lines[0].points
                    ctx.strokeStyle = Theme.signalLine
                    ctx.lineWidth = 1.5
                    ctx.lineJoin = "round"
                    ctx.beginPath()
                    ctx.moveTo(line[0].x, line[0].y)
                    for (let i = 1; i < line.length; ++i)
                        ctx.lineTo(line[i].x, line[i].y)
                    ctx.stroke()
                }
            }
        }
    }

    footer: Item {
        implicitHeight: closeButton.implicitHeight + 24

        DesignButton {
            id: closeButton
            anchors.right: parent.right
            anchors.rightMargin: 28
            anchors.top: parent.top
            text: qsTr("Закрыть")
            onClicked: dialog.close()
        }
    }
}
