pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Layouts
import "Format.js" as Format

// The connected device's inputs as they come in (Measurement.liveInput): per channel a level meter
// in volts and in % of full scale with peak hold and a clip lamp, a short scrolling trace and the
// live 1x; the tachometer's mark lamp with the speed and the marks per turn; advice in words.
// compact: one line per channel without the traces (the measured pages).
ColumnLayout {
    id: view

    property bool compact: false
    // (Nothing while the window goes away.)
    readonly property var live: Measurement.liveInput ? Measurement.liveInput
                                                   : ({ channels: [], tacho: {}, advice: [], attached: false })
    // Each reading taken over once per update, and only while the view is shown (a closed
    // dialog's view or a hidden page's reads nothing ten times a second).
    readonly property bool reading: visible
    readonly property var channels: reading ? live.channels : []
    readonly property var tacho: reading ? live.tacho : ({})
    readonly property var advice: reading ? live.advice : []
    readonly property var vibration: channels.filter(c => !c.tacho)
    // Units of the 1x: the chain's (mm/s after integration or from a velocity sensor).
    property string unit: qsTr("мм/с")

    spacing: compact ? 4 : Theme.spacing
    visible: live.attached

    function levelText(c) {
        let text = qsTr("%1 В СКЗ").arg(Format.decimal(Format.significant(c.volts, 3)))
        if (c.percent >= 0)
            text += qsTr(" · %1 % шкалы").arg(Format.decimal(c.percent < 10 ? c.percent.toFixed(1) : Math.round(c.percent)))
        return text
    }

    function harmonicText(c) {
        if (c.amplitude === undefined)
            return qsTr("1x: нет метки")
        // In the display unit (µm pk-pk for a displacement probe) at the live speed.
        const units = Units
        const rpm = tacho && tacho.rpm > 0 ? tacho.rpm : 0
        const shown = units && units.revision >= 0 && rpm > 0
            ? units.toDisplay("step1_vibration_a0", c.amplitude, { start_speed: rpm }) : undefined
        if (shown === undefined || shown === null)
            return qsTr("1x: %1 %2 · %3°").arg(Format.decimal(Format.vibration(c.amplitude))).arg(view.unit)
                .arg(Format.decimal(Format.angle(c.phase)))
        return qsTr("1x: %1 %2 · %3°").arg(Format.decimal(Format.vibration(shown)))
            .arg(units.unitOf("step1_vibration_a0")).arg(Format.decimal(Format.angle(c.phase)))
    }

    function tachoText(t) {
        if (!t.seen)
            return qsTr("метка не видна")
        return qsTr("%1 об/мин · меток на оборот: %2").arg(Math.round(t.rpm)).arg(t.marksPerTurn)
    }

    Text {
        visible: !view.compact
        text: qsTr("Входы сейчас")
        font.pixelSize: Theme.fontEmphasis
        font.bold: true
        color: Theme.text
    }

    // The tachometer.
    RowLayout {
        spacing: Theme.spacing
        Rectangle {
            objectName: "markLamp"
            readonly property bool lit: view.tacho.lamp === true
            implicitWidth: 16
            implicitHeight: 16
            radius: 8
            color: lit ? Theme.deviceReady : Theme.inset
            border.color: lit ? Theme.passFrame : Theme.checkFrame
        }
        Text {
            objectName: "tachoText"
            text: qsTr("Тахометр: %1").arg(view.tachoText(view.tacho))
            font.pixelSize: view.compact ? Theme.fontSmall : Theme.fontSecondary
            color: view.tacho.seen ? Theme.mutedText : Theme.errorText
        }
    }

    // By the number of channels, so that the rows stay and follow each update (an array as the
    // model would build them anew every time).
    Repeater {
        model: view.vibration.length

        RowLayout {
            id: channelRow
            required property int index
            readonly property var modelData: view.vibration[index] || ({})
            objectName: "liveChannel_" + modelData.name
            Layout.fillWidth: true
            spacing: Theme.spacing

            Text {
                Layout.preferredWidth: view.compact ? 80 : 90
                text: channelRow.modelData.caption
                font.pixelSize: view.compact ? Theme.fontSmall : Theme.fontSecondary
                color: Theme.mutedText
            }
            // The level meter: the peak of the last second in % of full scale, the peak held.
            Rectangle {
                objectName: "levelMeter"
                Layout.preferredWidth: view.compact ? 120 : 180
                implicitHeight: view.compact ? 10 : 14
                radius: 3
                color: Theme.inset
                border.color: Theme.frame
                readonly property real level: Math.max(0, Math.min(100, channelRow.modelData.percent)) / 100
                Rectangle {
                    width: parent.width * parent.level
                    height: parent.height
                    radius: 3
                    color: channelRow.modelData.clipping ? Theme.failFrame
                         : channelRow.modelData.percent < 5 ? Theme.warningFrame : Theme.accent
                }
                Rectangle {
                    objectName: "peakHold"
                    visible: channelRow.modelData.peakHold >= 0
                    x: parent.width * Math.max(0, Math.min(100, channelRow.modelData.peakHold)) / 100 - 1
                    width: 2
                    height: parent.height
                    color: Theme.text
                }
            }
            Rectangle {
                objectName: "clipLamp"
                readonly property bool lit: channelRow.modelData.clipping === true
                implicitWidth: 14
                implicitHeight: 14
                radius: 7
                color: lit ? Theme.failFrame : Theme.inset
                border.color: lit ? Theme.failFrame : Theme.checkFrame
            }
            Text {
                objectName: "levelText"
                Layout.preferredWidth: view.compact ? 250 : 270
                text: view.levelText(channelRow.modelData)
                font.pixelSize: view.compact ? Theme.fontSmall : Theme.fontSecondary
                color: Theme.text
            }
            Text {
                objectName: "harmonicText"
                Layout.fillWidth: true
                // Beside the level on the pages; under the traces in the narrower dialog.
                visible: view.compact
                text: view.harmonicText(channelRow.modelData)
                font.pixelSize: view.compact ? Theme.fontSmall : Theme.fontSecondary
                color: Theme.mutedText
                elide: Text.ElideRight
            }
        }
    }

    // The traces of the last two seconds, each scaled to full scale (or to its own peak).
    Repeater {
        model: view.compact ? 0 : view.vibration.length

        Canvas {
            id: trace
            required property int index
            readonly property var modelData: view.vibration[index] || ({})
            objectName: "trace_" + modelData.name
            Layout.fillWidth: true
            implicitHeight: 48
            // Drawn anew with each update, its points taken only here.
            onModelDataChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.fillStyle = Theme.inset
                ctx.fillRect(0, 0, width, height)
                ctx.strokeStyle = Theme.frame
                ctx.beginPath()
                ctx.moveTo(0, height / 2)
                ctx.lineTo(width, height / 2)
                ctx.stroke()
                const p = view.live.trace ? view.live.trace(trace.modelData.name || "") : []
                if (!p || p.length < 2)
                    return
                let scale = trace.modelData.percent >= 0 && trace.modelData.peakVolts > 0
                    ? trace.modelData.peakVolts * 100 / Math.max(trace.modelData.percent, 1e-9) : 0
                if (!(scale > 0))
                    scale = Math.max(1e-9, trace.modelData.peakVolts)
                ctx.strokeStyle = Theme.signalLine
                ctx.lineWidth = 1.2
                ctx.beginPath()
                const step = width / (400 - 1) // the points of two seconds (LiveInput)
                const x0 = width - (p.length - 1) * step
                for (let i = 0; i < p.length; ++i) {
                    const y = height / 2 - (p[i] / scale) * (height / 2 - 2)
                    if (i === 0)
                        ctx.moveTo(x0, y)
                    else
                        ctx.lineTo(x0 + i * step, y)
                }
                ctx.stroke()
            }
        }
    }

    Repeater {
        model: view.compact ? 0 : view.vibration.length
        Text {
            required property int index
            readonly property var modelData: view.vibration[index] || ({})
            objectName: "harmonicLine_" + modelData.name
            Layout.fillWidth: true
            text: modelData.caption + " · " + view.harmonicText(modelData)
            font.pixelSize: Theme.fontSecondary
            color: Theme.mutedText
        }
    }

    Repeater {
        model: view.advice.length
        Text {
            required property int index
            objectName: "liveAdvice"
            Layout.fillWidth: true
            text: view.advice[index] || ""
            font.pixelSize: view.compact ? Theme.fontSmall : Theme.fontSecondary
            color: Theme.warningTitle
            wrapMode: Text.WordWrap
        }
    }
}
