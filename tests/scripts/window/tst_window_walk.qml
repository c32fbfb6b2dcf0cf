import QtQuick
import Velkord
import QtTest

// Mode 1 measured and calculated through the window, as the operator does it: connect, press
// "Провести измерение" on each measured page and the calculation button on each page.
TestCase {
    id: testCase
    name: "WindowWalk"
    when: windowShown

    property var window: null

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

    function click(text) {
        let item = null
        tryVerify(function () {
            item = findText(root(), text)
            return item !== null && item.enabled
        }, 5000, JSON.stringify(text) + " is not shown enabled")
        mouseClick(item)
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

    // Scrolls the page so that the item shows, as the operator would before pressing it.
    function scrollIntoView(item) {
        let flick = item.parent
        while (flick && flick.contentY === undefined)
            flick = flick.parent
        if (!flick)
            return
        const y = item.mapToItem(flick.contentItem, 0, 0).y
        if (y < flick.contentY || y + item.height > flick.contentY + flick.height)
            flick.contentY = Math.max(0, Math.min(y + item.height - flick.height, flick.contentHeight - flick.height))
    }

    function measureHere(session) {
        waitForRendering(window.contentItem)
        const button = findText(root(), "Провести измерение")
        if (button)
            scrollIntoView(button)
        click("Провести измерение")
        verify(session.busy)
        tryCompare(session, "busy", false, 25000)
    }

    function value(session, key) {
        return Number(session.values[key])
    }

    function typeRounded(session, key, v) {
        verify(session.setValue(key, Math.round(v * 100) / 100))
    }

    function test_onePlaneWalk() {
        const component = Qt.createComponent("qrc:/qt/qml/Velkord/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        // The size the window takes on a large screen (the offscreen one is small).
        window = createTemporaryObject(component, testCase, { width: 1440, height: 960 })
        waitForRendering(window.contentItem)
        // Any part's message (a research's come through Researches).
        const spies = [Researches, Measurement, Reports, Settings, Units, Tools, Library].map(
                part => signalSpy.createObject(testCase, { target: part, signalName: "error" }))
        const errors = { get count() { return spies.reduce((n, spy) => n + spy.count, 0) } }

        Settings.setValue("device_name", "virtual-rotor")
        click("Подключить")
        tryCompare(Measurement, "deviceState", 1, 5000)

        click("+  Новое исследование")
        click("Одна плоскость с фазой")
        compare(Researches.count, 1)
        const session = Researches.at(0)
        verify(session.setValue("start_speed", 3000))
        verify(session.setValue("start_rotor_mass", 100))
        verify(session.setValue("start_radius_weigth", 100))

        // Initial run
        measureHere(session)
        verify(value(session, "step1_vibration_a0") > 1)
        click("Рассчитать и далее  →")
        // Trial mass
        typeRounded(session, "step2_input_mass", value(session, "step2_calc_mass"))
        verify(session.setValue("step2_input_angel", 0))
        click("Рассчитать и далее  →")
        // Trial run
        measureHere(session)
        click("Рассчитать и далее  →")
        // Correction, mounted as computed
        typeRounded(session, "step4_input_mass", value(session, "step4_blnc_mass"))
        typeRounded(session, "step4_input_phase", value(session, "step4_blnc_phase"))
        click("Рассчитать и далее  →")
        // Control run, into the report
        measureHere(session)
        click("Рассчитать и далее  →")

        compare(errors.count, 0)
        verify(session.values["flag_completed_research"] === true)
        const initial = value(session, "step1_vibration_a0")
        const residual = value(session, "step5_vibration_result")
        verify(residual <= 0.05 * initial, "control " + residual + " of initial " + initial)
        verify(value(session, "step5_disblnc_residual")
               < value(session, "start_acceptable_residual_imbalance"))
        // The report says so in one line: the residual against the permissible unbalance of
        // G 6.3 (100 kg at 3000 rpm: 2005.4 g·mm), in tolerance, and the reduction.
        const verdict = findName(root(), "controlVerdict")
        verify(verdict && verdict.visible, "no verdict shown")
        const reduction = 100 * (1 - value(session, "step5_disblnc_residual") / value(session, "step4_disblnc_residual"))
        verify(reduction > 90, "reduction " + reduction)
        compare(verdict.text, "Остаточный дисбаланс " + value(session, "step5_disblnc_residual").toFixed(1).replace(".", ",")
                + " г·мм при допустимом 2005,4 г·мм (G 6,3): в допуске, снижение на " + reduction.toFixed(0) + " %")

        Measurement.disconnectDevice()
        verify(Researches.close(Researches.at(0)))
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
