import QtQuick
import Velkord
import QtQuick.Templates as T
import QtTest

// The keys of the research page as an operator with gloves on presses them: Enter never
// measures or goes back, a measurement asks before it replaces typed readings, and a reading
// typed over a measured run leaves nothing of the run's measurement beside it.
TestCase {
    id: testCase
    name: "OperatorKeys"
    when: windowShown

    property var window: null

    function init() {
        Settings.setValue("device_auto_start", false)
        Settings.setValue("recording_enabled", true)
        const component = Qt.createComponent("qrc:/qt/qml/Velkord/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = createTemporaryObject(component, testCase)
        verify(window)
        waitForRendering(window.contentItem)
    }

    function cleanup() {
        window = null
        if (Measurement.deviceState !== 0)
            Measurement.disconnectDevice()
        while (Researches.count > 0)
            verify(Researches.close(Researches.at(0)))
        Settings.setValue("device_name", "")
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

    function click(text, where) {
        const item = findText(where || window.contentItem, text)
        verify(item, "nothing visible reads " + JSON.stringify(text))
        verify(item.enabled, JSON.stringify(text) + " is disabled")
        mouseClick(item)
    }

    // Presses the page's measurement button from the keyboard (the small test screen may
    // hold it below its edge, out of the mouse's reach).
    function pressMeasure() {
        const button = window.currentView().measureButton
        verify(button.visible && button.enabled)
        button.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
    }

    function typeText(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function input(key) {
        const field = findChild(window.currentView(), key)
        verify(field, "no field for " + key)
        return field
    }

    // Goes to the field of a key as Tab does, selects its text and types over it; no key after.
    function typeInto(key, text) {
        const field = input(key)
        field.forceActiveFocus(Qt.TabFocusReason)
        verify(field.activeFocus)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        typeText(text)
    }

    function connectRotor() {
        if (Measurement.drivers.indexOf("virtual-rotor") < 0)
            return false
        Settings.setValue("device_name", "virtual-rotor")
        Measurement.connectDevice()
        tryCompare(Measurement, "deviceState", 1, 10000)
        return true
    }

    // A research of one plane with phase, its rotor data given, on its first page.
    function onePlaneWithPhase() {
        click("1 плоскость\nс фазой")
        const research = window.currentSession
        verify(research.setValue("start_speed", 1500))
        verify(research.setValue("start_radius_weigth", 100))
        verify(research.setValue("start_rotor_mass", 50))
        compare(window.currentView().pageIndex, 0)
        return research
    }

    function measureWithRotor(research) {
        tryVerify(() => research.busy, 5000)
        tryVerify(() => !research.busy, 30000)
        tryCompare(window.busyPopup, "visible", false)
        verify(typeof research.values.step1_freq === "number", "the run stored no speed")
    }

    function test_enterGoesToTheNextStep_data() {
        return [{ tag: "device off", device: false }, { tag: "device ready", device: true }]
    }

    // Enter moves from field to field, and from the last one to the page's next step; a
    // further Return neither measures nor goes back, with or without a device.
    function test_enterGoesToTheNextStep(data) {
        if (data.device && !connectRotor())
            skip("the virtual-rotor driver description is not installed beside the tests")
        const research = onePlaneWithPhase()
        const view = window.currentView()
        verify(view.measureButton.visible)
        compare(view.measureButton.enabled, data.device)

        typeInto("step1_vibration_a0", "6,5")
        keyClick(Qt.Key_Return)
        verify(input("step1_phase_a0").activeFocus, "Enter after A0 goes to its phase")
        typeText("30")
        keyClick(Qt.Key_Return)
        compare(research.values.step1_vibration_a0, 6.5)
        compare(research.values.step1_phase_a0, 30)
        compare(view.currentStep, 1, "Enter in the page's last field goes on to the next step")
        const reached = view.pageIndex
        verify(!view.measureButton.activeFocus && !view.backButton.activeFocus)

        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter)
        wait(200)
        verify(!research.busy, "a stray Return started a measurement")
        compare(view.pageIndex, reached, "a stray Return moved the page")
        compare(research.values.step1_vibration_a0, 6.5)
        compare(research.values.step1_phase_a0, 30)
    }

    // A measurement over readings typed by hand asks first; the safe answer has the focus.
    function test_measurementOverTypedReadingsAsks() {
        if (!connectRotor())
            skip("the virtual-rotor driver description is not installed beside the tests")
        const research = onePlaneWithPhase()
        const view = window.currentView()
        verify(research.setValue("step1_vibration_a0", 6.5))
        verify(research.setValue("step1_phase_a0", 30))
        const dialog = view.measureOverTypedDialog

        pressMeasure()
        tryCompare(dialog, "opened", true)
        verify(!research.busy)
        keyClick(Qt.Key_Return) // the focused "keep" answer
        tryCompare(dialog, "visible", false)
        wait(200)
        verify(!research.busy)
        compare(research.values.step1_vibration_a0, 6.5)
        compare(research.values.step1_phase_a0, 30)

        pressMeasure()
        tryCompare(dialog, "opened", true)
        click("Измерить и заменить", dialog.footer)
        measureWithRotor(research)
        verify(research.values.step1_vibration_a0 !== 6.5)

        // A measured run measured again asks nothing.
        pressMeasure()
        verify(!dialog.visible)
        measureWithRotor(research)
    }

    // A reading typed over a measured run: the run's speed, RMS, spectrum and recording link
    // go with the measured value; a key typed and taken back with Escape keeps them.
    function test_typedReadingReplacesTheMeasuredRun() {
        if (!connectRotor())
            skip("the virtual-rotor driver description is not installed beside the tests")
        const research = onePlaneWithPhase()
        const view = window.currentView()
        pressMeasure()
        measureWithRotor(research)
        const measured = research.values
        const extras = ["step1_freq", "step1_rms_a0", "step1_spectrum_a", "step1_recording", "step1_instab_freq"]
        for (const key of extras)
            verify(measured[key] !== undefined && measured[key] !== null, key + " was not measured")
        verify(research.runMeasured(1))
        verify(view.recordingValue.length > 0)

        typeInto("step1_vibration_a0", "9")
        keyClick(Qt.Key_Escape)
        compare(research.values.step1_vibration_a0, measured.step1_vibration_a0)
        for (const key of extras)
            compare(research.values[key], measured[key], key + " lost to a key taken back")

        typeInto("step1_vibration_a0", "6,5")
        keyClick(Qt.Key_Tab)
        compare(research.values.step1_vibration_a0, 6.5)
        for (const key of extras)
            verify(research.values[key] === undefined, key + " kept beside a typed reading: " + research.values[key])
        verify(!research.runMeasured(1))
        compare(view.recordingValue, "")
        verify(!view.signalsButton.visible)
        // The untouched phase stays as measured.
        compare(research.values.step1_phase_a0, measured.step1_phase_a0)
        // The typed reading carries the uncertainty given to typed readings, not the run's.
        verify(research.values.step1_vibration_a0_u !== measured.step1_vibration_a0_u)
    }

    // A split onto the rotor's places, or a rounding, is what the control run's instruction
    // says to mount, and the weights the control run has on the rotor are those. One plane:
    // A0 = 4∠0°, trial 10 g∠0°, A1 = 4 + 5i give the correction 8 g∠90° (by hand, as in the
    // report's test); on 8 places from 10° it falls between place 3 (100°) and place 2 (55°).
    function test_splitIsWhatTheControlRunMounts() {
        const research = onePlaneWithPhase()
        for (const [key, value] of [["step1_vibration_a0", 4], ["step1_phase_a0", 0],
                                    ["step2_input_mass", 10], ["step2_input_angel", 0],
                                    ["step3_vibration_a1", 6.403124237], ["step3_phase_a1", 51.340191746]])
            verify(research.setValue(key, value), key)
        verify(research.calculate(4))
        fuzzyCompare(research.values.step4_blnc_mass, 8, 1e-6)
        fuzzyCompare(research.values.step4_blnc_phase, 90, 1e-6)
        const view = window.currentView()
        view.go(view.pages.findIndex(p => (p.keys || []).indexOf("step4_blnc_mass") >= 0))
        const kit = view.toolkit
        verify(kit.visible)
        typeInto("tools_positions", "8")
        keyClick(Qt.Key_Return)
        verify(input("tools_first_angle").activeFocus, "Enter goes on to the first place's angle")
        typeText("10")
        keyClick(Qt.Key_Tab)
        kit.computeButton.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        verify(kit.result, "the split gave nothing")
        const places = kit.result.places
        compare(places.map(p => p.position), [2, 3])
        // Mounted: the two weights together, which is the correction itself.
        fuzzyCompare(research.values.step4_input_mass, 8, 1e-6)
        fuzzyCompare(research.values.step4_input_phase, 90, 1e-6)

        const control = view.pages.findIndex(p => p.operation === 5)
        view.go(control)
        const line = view.runGuidance.lines[1]
        for (const p of places)
            verify(line.indexOf("место " + p.position + " (" + p.angle.toFixed(1).replace(".", ",") + "°) — "
                                + p.mass.toFixed(2).replace(".", ",") + " г") >= 0, line)
        verify(line.indexOf("8,00 г на отметке 90,0°") < 0, line)

        // Rounded to 3 g steps instead: 9 g at 90° is mounted, and the guide says so.
        view.go(view.pages.findIndex(p => (p.keys || []).indexOf("step4_blnc_mass") >= 0))
        kit.tool = "round"
        verify(research.setValue("tools_weight_step", 3))
        kit.computeButton.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        verify(kit.result)
        fuzzyCompare(research.values.step4_input_mass, 9, 1e-6)
        fuzzyCompare(research.values.step4_input_phase, 90, 1e-6)
        view.go(control)
        verify(view.runGuidance.lines[1].indexOf("9,00 г на отметке 90,0°") >= 0, view.runGuidance.lines[1])

        // A correction calculated anew leaves the old plan behind: the guide names the weight.
        verify(research.setValue("step3_vibration_a1", 5))
        verify(view.runGuidance.lines[1].indexOf("место") < 0, view.runGuidance.lines[1])
    }
}
