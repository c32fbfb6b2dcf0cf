import QtQuick
import Velkord
import QtQuick.Templates as T
import QtTest

// The window set up for a sound card from its settings dialog, against the inputs of a private
// sound server ("pulse", hardware_window_main.cpp): the inputs listed with their channel counts,
// a set-up made in the dialog written, read back and measuring; the live inputs on signals made
// for each of their lamps and advice; the program reconnecting after the server restarts.
TestCase {
    id: testCase
    name: "HardwareWindow"
    when: windowShown

    property var window: null
    readonly property string setupName: "Ноутбук + USB-карта"

    // The live input publishes at most ten times a second of the device's own time, so eleven
    // publications hold at least a whole second of samples however loaded the machine is.
    SignalSpy { id: liveUpdates; target: Measurement.liveInput; signalName: "updated" }
    SignalSpy { id: deviceChanges; target: balancer; signalName: "deviceChanged" }
    SignalSpy { id: errors; target: balancer; signalName: "error" }
    SignalSpy { id: lampChanges; signalName: "litChanged" }

    // Waits until the live input has read a further second of the device's samples.
    function waitForASecondOfSamples() {
        liveUpdates.clear()
        tryVerify(() => liveUpdates.count >= 11, 10000, "live input updated " + liveUpdates.count + " times")
    }

    function initTestCase() {
        if (pulse.skipReason.length > 0)
            skip(pulse.skipReason)
    }

    function init() {
        if (pulse.skipReason.length > 0)
            skip(pulse.skipReason)
        const component = Qt.createComponent("qrc:/qt/qml/Velkord/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = createTemporaryObject(component, testCase, { width: 1440, height: 960 })
        verify(window)
        waitForRendering(window.contentItem)
    }

    function cleanup() {
        pulse.stopPlaying()
        if (window && window.settingsDialog.visible)
            window.settingsDialog.close()
        window = null
        if (Measurement.deviceState !== 0)
            Measurement.disconnectDevice()
        while (Researches.count > 0)
            verify(Researches.close(Researches.at(0)))
    }

    function root() {
        return window.contentItem.Window.contentItem
    }

    function findText(item, text) {
        if (!item.visible)
            return null
        if (item.text === text)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findText(item.children[i], text)
            if (found)
                return found
        }
        return null
    }

    function findName(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findName(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    function dialog() {
        return window.settingsDialog
    }

    // Scrolls the dialog so that the item can be clicked.
    function reveal(item) {
        waitForRendering(dialog().contentItem)
        const flick = dialog().scrollView.contentItem
        const top = item.mapToItem(flick.contentItem, 0, 0).y
        flick.contentY = Math.max(0, Math.min(top - 40, flick.contentHeight - flick.height))
        wait(0)
    }

    function openSettings() {
        mouseClick(findText(window.header, "Настройки"))
        tryCompare(dialog(), "opened", true)
    }

    function inDialog(name) {
        const item = findName(dialog().contentItem, name)
        verify(item, "no " + name + " in the settings dialog")
        return item
    }

    function typeInto(name, text) {
        const field = inDialog(name)
        reveal(field)
        mouseClick(field)
        verify(field.activeFocus, name + " takes no focus")
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Backspace)
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
        keyClick(Qt.Key_Tab)
    }

    function choose(name, text) {
        const box = inDialog(name)
        reveal(box)
        mouseClick(box)
        tryCompare(box.popup, "opened", true)
        const entry = findText(box.popup.contentItem, text)
        verify(entry, JSON.stringify(text) + " is not offered by " + name + ": " + JSON.stringify(box.model))
        mouseClick(entry)
        tryCompare(box.popup, "visible", false)
    }

    function clickInDialog(name) {
        const item = inDialog(name)
        reveal(item)
        verify(item.enabled, name + " is disabled")
        mouseClick(item)
    }

    // A stereo card on rig2 made in the dialog: tachometer on channel 0, a velocity sensor of
    // 20 mV/(mm/s) at point A on channel 1 (point B on it too: one plane).
    function setUpCard() {
        openSettings()
        clickInDialog("setup_new_sound_card")
        tryCompare(inDialog("setupEditor"), "visible", true)
        // (Key clicks type Latin only; the Cyrillic name goes in as the field's text.)
        inDialog("setup_name").text = setupName
        choose("setup_input", "rig2_in — 2 кан.")
        typeInto("setup_full_scale", "1")
        typeInto("setup_input_highpass_hz", "5")
        clickInDialog("setup_save")
        tryCompare(inDialog("setupEditor"), "visible", false)
        typeInto("device_pointA_port", "1")
        typeInto("device_pointB_port", "1")
        choose("device_pointA_sensor", "Датчик виброскорости")
        typeInto("device_pointA_sens", "20")
        mouseClick(findText(dialog().footer, "Закрыть"))
        tryCompare(dialog(), "visible", false)
    }

    // The same set-up without the dialog, for the tests of what follows it.
    function ensureCard() {
        compare(Measurement.deviceSetup.save({ name: setupName, kind: "sound-card", input: "rig2_in",
                                            full_scale: 1, input_highpass_hz: 5 }, true), "saved")
        verify(Settings.setValue("device_name", setupName))
        verify(Settings.setValue("device_pointA_port", 1))
        verify(Settings.setValue("device_pointB_port", 1))
        verify(Measurement.deviceSetup.setChannelSensor("pointA", "velocity", "mV/(mm/s)", 20))
    }

    function connectCard() {
        mouseClick(findText(window.header, "Подключить"))
        tryCompare(Measurement, "deviceState", 1, 15000)
    }

    function pointA() {
        const channels = Measurement.liveInput.channels
        for (let i = 0; i < channels.length; ++i) {
            if (channels[i].name === "pointA")
                return channels[i]
        }
        return null
    }

    function adviceHas(text) {
        return Measurement.liveInput.advice.some(a => a.indexOf(text) >= 0)
    }

    function test_1_dialogListsTheServersInputs() {
        openSettings()
        clickInDialog("setup_new_sound_card")
        const box = inDialog("setup_input")
        // The server's two rigs with their channel counts, after the system's default.
        verify(box.model.indexOf("rig2_in — 2 кан.") > 0, JSON.stringify(box.model))
        verify(box.model.indexOf("rig4_in — 4 кан.") > 0, JSON.stringify(box.model))
        choose("setup_input", "rig4_in — 4 кан.")
        verify(inDialog("setup_input_rates").text.indexOf("48000") >= 0, inDialog("setup_input_rates").text)
        clickInDialog("setup_cancel")
    }

    function test_2_setupMadeInTheDialogMeasures() {
        setUpCard()
        // Written into the user's folder and read back as the program reads it.
        const stored = Measurement.deviceSetup.description(setupName)
        compare(stored.kind, "sound-card")
        compare(stored.input, "rig2_in")
        compare(stored.full_scale, 1)
        compare(stored.input_highpass_hz, 5)
        compare(Settings.value("device_name", ""), setupName)
        const sensor = Measurement.deviceSetup.channelSensor("pointA")
        compare(sensor.type, "velocity")
        compare(sensor.unit, "mV/(mm/s)")
        fuzzyCompare(sensor.internal, 0.02, 1e-9)

        // The truth: 5 mm/s RMS lagging the mark by 40° at 2940 rpm (a two-pole motor; on the
        // mains frequency itself the run would be refused as inseparable from hum).
        verify(pulse.play("rig2", { rpm: 2940, vibration: 5, phase: 40, sensitivity: 0.02 }))
        connectCard()
        window.createResearch(1)
        const research = window.currentSession
        verify(research.setValue("start_speed", 3000))
        research.measure(1)
        tryCompare(research, "busy", false, 40000)
        const values = research.values
        verify(values.step1_vibration_a0 !== undefined,
               JSON.stringify(Object.keys(values)) + " refused: " + JSON.stringify(Measurement.refusedRun))
        compare(values.start_vibr_sign, 0) // the velocity sensor's chain
        fuzzyCompare(values.step1_vibration_a0, 5, 0.05)
        const lag = ((values.step1_phase_a0 - 40) % 360 + 540) % 360 - 180
        verify(Math.abs(lag) < 1, "phase " + values.step1_phase_a0)
    }

    // The meter reads what was rendered: a velocity sensor of 20 mV/(mm/s) giving 10 mm/s RMS
    // is 0.2 V RMS, 0.2828 V peak: 28.3 % of a 1 V full scale.
    function test_3_levelMeterReadsTheRenderedLevel() {
        ensureCard()
        verify(pulse.play("rig2", { rpm: 3000, vibration: 10, phase: 0, sensitivity: 0.02 }))
        connectCard()
        tryVerify(() => pointA() !== null && pointA().volts > 0.1, 10000)
        waitForASecondOfSamples() // the meter holds only the rendered signal
        fuzzyCompare(pointA().volts, 0.2, 0.002)
        fuzzyCompare(pointA().percent, 28.28, 0.3)
        verify(!pointA().clipping)
        verify(!adviceHas("перегрузка"))
        // The 1x at the point against the marks, in mm/s as the sensor is a velocity sensor.
        fuzzyCompare(pointA().amplitude, 10, 0.2)
        // The mark lamp blinks with the turns; the speed and one mark per turn.
        tryVerify(() => Measurement.liveInput.tacho.lamp === true, 3000)
        fuzzyCompare(Measurement.liveInput.tacho.rpm, 3000, 30)
        compare(Measurement.liveInput.tacho.marksPerTurn, 1)
        // On the measured page the same view, with the dialog's lamps.
        window.createResearch(1)
        tryVerify(() => findName(root(), "pageLiveInput") && findName(root(), "pageLiveInput").visible, 3000)
        const lamp = findName(findName(root(), "pageLiveInput"), "markLamp")
        tryVerify(() => lamp.lit, 3000)
    }

    function test_4_lampsAndAdviceOnSignalsMadeForThem_data() {
        return [
            // 2 V RMS into a 1 V converter: clipped.
            { tag: "overload", signal: { vibration: 100, sensitivity: 0.02 }, advice: "перегрузка: уменьшите усиление", clip: true },
            // 4 mV RMS: 0.57 % of full scale.
            { tag: "low level", signal: { vibration: 0.2, sensitivity: 0.02 }, advice: "% шкалы: увеличьте усиление входа", clip: false },
            { tag: "no mark", signal: { vibration: 5, sensitivity: 0.02, tachoVolts: 0 }, advice: "Метка не видна", clip: false, dark: true },
            { tag: "no sensor", signal: { vibration: 0, sensitivity: 0.02 }, advice: "сигнала нет", clip: false }
        ]
    }

    function test_4_lampsAndAdviceOnSignalsMadeForThem(data) {
        ensureCard()
        verify(pulse.play("rig2", Object.assign({ rpm: 3000, phase: 0 }, data.signal)))
        connectCard()
        tryVerify(() => adviceHas(data.advice), 8000, JSON.stringify(Measurement.liveInput.advice))
        compare(pointA().clipping, data.clip)
        openSettings()
        const clipLamp = findName(findName(inDialog("dialogLiveInput"), "liveChannel_pointA"), "clipLamp")
        compare(clipLamp.lit, data.clip)
        const advice = findName(inDialog("dialogLiveInput"), "liveAdvice")
        verify(advice && advice.text.length > 0)
        if (data.dark) {
            // Dark through a whole second of samples, not one blink in it.
            const lamp = findName(inDialog("dialogLiveInput"), "markLamp")
            lampChanges.target = lamp
            lampChanges.clear()
            verify(!lamp.lit)
            waitForASecondOfSamples()
            compare(lampChanges.count, 0, "the mark lamp lit without a mark")
            verify(!lamp.lit)
            lampChanges.target = null
        }
    }

    // The server goes away and comes back: the loss is said once with what the program does,
    // the header says it waits, the program connects by itself and measures again.
    function test_5_reconnectsAfterTheServerRestarts() {
        ensureCard()
        verify(pulse.play("rig2", { rpm: 2940, vibration: 5, phase: 40, sensitivity: 0.02 }))
        connectCard()
        verify(pulse.stopServer())
        tryCompare(Measurement, "deviceState", 0, 10000)
        const state = findName(window.header, "deviceStateText")
        tryVerify(() => state.text.indexOf("подключится сама") >= 0, 5000, state.text)
        // Attempts while the server is away fail quietly: two of them (each reports the device
        // disconnected and its state), and no message to the operator.
        deviceChanges.clear()
        errors.clear()
        tryVerify(() => deviceChanges.count >= 4, 10000, deviceChanges.count + " device changes")
        compare(errors.count, 0, errors.count > 0 ? JSON.stringify(errors.signalArguments) : "")
        verify(pulse.startServer())
        verify(pulse.play("rig2", { rpm: 2940, vibration: 5, phase: 40, sensitivity: 0.02 }))
        tryCompare(Measurement, "deviceState", 1, 30000)
        tryVerify(() => state.text.indexOf("снова подключён") >= 0, 5000, state.text)
        window.createResearch(1)
        const research = window.currentSession
        verify(research.setValue("start_speed", 3000))
        research.measure(1)
        tryCompare(research, "busy", false, 40000)
        fuzzyCompare(research.values.step1_vibration_a0, 5, 0.05,
                     "live level " + (pointA() ? pointA().volts : "none") + " V, "
                     + JSON.stringify(Measurement.deviceSetup.channelSensor("pointA")) + JSON.stringify(research.values))
    }

    // Full scale found from a known reference at point A. The input reads samples × its stated
    // full scale (1 V here); a reference of known volts gives the true one: known / read × 1 V.
    function test_6_fullScaleFromAReference_data() {
        return [
            // A meter reads 0.4 V RMS where the card, at 1 V full scale, reads 10 mm/s × 20 mV: 0.2 V.
            { tag: "measured voltage", calibrator: false, volts: "0.4", expected: 2.0,
              signal: { rpm: 3000, vibration: 10, sensitivity: 0.02 } },
            // A sensor calibrator's 1 g RMS at 159.2 Hz on a 100 mV/g accelerometer is 0.1 V RMS;
            // rendered at twice that, the card's true full scale is 0.5 V.
            { tag: "1 g calibrator", calibrator: true, volts: "", expected: 0.5, accelerometer: true,
              signal: { rpm: 159.2 * 60, vibration: 9806.65 / (2 * Math.PI * 159.2),
                        acceleration: true, sensitivity: 2 * 0.1 / 9806.65 } }
        ]
    }

    function test_6_fullScaleFromAReference(data) {
        ensureCard()
        if (data.accelerometer)
            verify(Measurement.deviceSetup.setChannelSensor("pointA", "accelerometer", "mV/g", 100))
        verify(pulse.play("rig2", data.signal))
        connectCard()
        tryVerify(() => pointA() !== null && pointA().volts > 0.1, 10000)
        waitForASecondOfSamples() // the meter holds only the reference
        openSettings()
        clickInDialog("setup_edit")
        tryCompare(inDialog("setupEditor"), "visible", true)
        if (data.calibrator)
            choose("setup_reference", "Калибратор 1 g, 159,2 Гц")
        else
            typeInto("setup_reference_volts", data.volts)
        clickInDialog("setup_reference_measure")
        const shown = Number(inDialog("setup_full_scale").text.replace(",", "."))
        verify(Math.abs(shown / data.expected - 1) < 0.01, inDialog("setup_message").text + " " + shown)
        clickInDialog("setup_save")
        tryCompare(inDialog("setupEditor"), "visible", false)
        fuzzyCompare(Measurement.deviceSetup.description(setupName).full_scale, data.expected, 0.01 * data.expected)
    }

    // The loop calibration from the dialog: through the rig's own loop (the input is the monitor
    // of the output it plays into: gain 1, no lead) it measures, plots and is kept in the set-up's
    // description per input; played where the input does not hear it, it says the loop is missing.
    function test_7_loopCalibrationFromTheDialog_data() {
        return [
            { tag: "loop through the rig", output: "rig2", ok: true },
            { tag: "no loop", output: "rig4", ok: false, says: "не вернулся" }
        ]
    }

    function test_7_loopCalibrationFromTheDialog(data) {
        ensureCard()
        openSettings()
        clickInDialog("setup_edit")
        const editor = inDialog("setupEditor")
        tryCompare(editor, "visible", true)
        editor.calibrationFrequencies = [5, 20, 200, 1000]
        choose("setup_calibration_output", data.output)
        choose("setup_calibration_reference", "вход 1")
        choose("setup_calibration_measured", "вход 2")
        clickInDialog("setup_calibration_start")
        tryCompare(Measurement.deviceSetup, "calibrating", true)
        tryCompare(Measurement.deviceSetup, "calibrating", false, 40000)
        const message = inDialog("setup_calibration_message")
        verify(message.visible && message.text.length > 0)
        compare(inDialog("setup_calibration_plot").visible, data.ok, message.text)
        if (!data.ok) {
            verify(message.text.indexOf(data.says) >= 0, message.text)
            return
        }
        clickInDialog("setup_calibration_keep")
        tryCompare(editor, "visible", false)
        const points = Measurement.deviceSetup.description(setupName).input_calibration["1"]
        compare(points.length, 4)
        for (const p of points) {
            verify(Math.abs(p.gain - 1) < 0.005, JSON.stringify(p))
            verify(Math.abs(p.phase) < 0.5, JSON.stringify(p))
        }
    }
}
