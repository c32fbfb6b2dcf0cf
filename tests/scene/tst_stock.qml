import QtQuick
import Velkord
import QtTest

// The split onto the rotor's places from the weights at hand, in the window: the tool, the list
// typed as the operator types it, the limit per place, what cannot be made and what is closest,
// and the control run's instruction that follows.
//
// By hand: six places from 0°, the correction 10√3 = 17.32 g at 30° needs 10 g on each of
// places 1 (0°) and 2 (60°); with at most 8 g a place the closest the pieces 5, 5, 5, 5, 2, 2,
// 1, 1 make is 5 + 2 + 1 on each: 8·2·cos 30° = 13.86 g at 30°, leaving 3.46 g at 30°.
TestCase {
    id: testCase
    name: "Stock"
    when: windowShown

    property var window: null

    function init() {
        const component = Qt.createComponent("qrc:/qt/qml/Velkord/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = createTemporaryObject(component, testCase)
        verify(window)
        waitForRendering(window.contentItem)
    }

    function cleanup() {
        window = null
        while (Researches.count > 0)
            verify(Researches.close(Researches.at(0)))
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

    function scrollTo(item) {
        let flick = item.parent
        while (flick && flick.contentY === undefined)
            flick = flick.parent
        if (!flick)
            return
        waitForRendering(flick)
        const y = item.mapToItem(flick.contentItem, 0, 0).y
        flick.contentY = Math.max(0, Math.min(y - 20, flick.contentHeight - flick.height))
        waitForRendering(flick)
    }

    function currentView() {
        return window.researchView(window.selected)
    }

    function test_closestFromStock() {
        window.createResearch(WorkflowTable.SinglePlanePhase)
        const session = Researches.at(window.selected)
        const values = { start_speed: 3000, start_rotor_mass: 100, start_radius_weigth: 100,
                         flag_input_dci_values: true, step4_dci: 0.1, step4_dci_phase: 0,
                         step1_vibration_a0: Math.sqrt(3), step1_phase_a0: 210,
                         tools_positions: 6, tools_first_angle: 0, tools_hole_max_mass: 8 }
        for (const key in values)
            verify(session.setValue(key, values[key]), key)
        verify(session.calculate(4))
        const view = currentView()
        view.go(view.pages.findIndex(p => !p.caption && p.keys.indexOf("step4_blnc_mass") >= 0))
        const kit = view.toolkit
        verify(kit.visible)
        let button = null
        for (let i = 0; i < kit.toolButtons.count; ++i)
            if (kit.toolButtons.itemAt(i).text === "Из имеющихся грузов")
                button = kit.toolButtons.itemAt(i)
        verify(button)
        scrollTo(button)
        mouseClick(button)
        compare(kit.tool, "stock")
        verify(!kit.computeButton.enabled) // nothing at hand yet

        // Typed with blanks and a decimal comma that is wrong, then right.
        scrollTo(kit.stockField)
        mouseClick(kit.stockField)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        for (const c of "5; 5; x")
            keyClick(c)
        keyClick(Qt.Key_Return)
        verify(kit.stockField.invalid)
        compare(session.values["tools_stock"], undefined)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        for (const c of "5; 5; 5 5 2; 2 1,0; 1")
            keyClick(c)
        keyClick(Qt.Key_Return)
        verify(!kit.stockField.invalid)
        compare(session.values["tools_stock"], "5; 5; 5; 5; 2; 2; 1; 1")

        verify(kit.computeButton.enabled)
        scrollTo(kit.computeButton)
        mouseClick(kit.computeButton)
        const lines = kit.result.lines
        compare(lines.slice(0, 3), ["Место 1 (0,0°): 5 + 2 + 1 = 8,00 г",
                                    "Место 2 (60,0°): 5 + 2 + 1 = 8,00 г",
                                    "Остаётся 3,46 г под 30,0°"])
        compare(lines[3], "Точно разложить нельзя: на место 1 нужно 10,00 г, а помещается не больше 8,00 г; "
                          + "на место 2 нужно 10,00 г, а помещается не больше 8,00 г. Выше — ближайшее из возможного.")
        // What to mount is what the pieces make: the control run's instruction names it.
        fuzzyCompare(session.values["step4_input_mass"], 16 * Math.cos(Math.PI / 6), 1e-9)
        view.go(view.controlPageIndex)
        const guide = view.runGuide.guidance.lines.join("\n")
        verify(guide.indexOf("место 1 (0,0°) — 8,00 г; место 2 (60,0°) — 8,00 г") >= 0, guide)
    }
}
