import QtQuick
import Velkord
import QtTest

// Removing mass in the window: the job's switch and the drill's data on the side panel, the
// control run's instruction to drill opposite the correction with the depth, in both angle
// conventions, the report page's hole and the trim loop's further hole.
//
// By hand: K = 0.1 mm/s per g at 0°, v0 = 1 mm/s at 210°, so the correction is 10 g at 30° and
// its mass comes off at 210° (150° counted with the rotation); a 10 mm drill in steel
// (7.85 g/cm³) goes 15.2 mm deep at full diameter, 18.2 mm to the tip (tst_drilling's
// derivation). A control run of 0.2 mm/s at 210° calls for 2 g more at 30°: 0.2546 cm³ of steel,
// 254.8 mm³, less the cone's 78.65, over 78.54 mm² is 2.24 mm (5.25 mm to the tip).
TestCase {
    id: testCase
    name: "Removal"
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
        Units.withRotation = false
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

    function numericFields(item, found) {
        found = found || []
        if (!item.visible)
            return found
        if (item.fieldKey !== undefined && item.input !== undefined)
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            numericFields(item.children[i], found)
        return found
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

    function prepare() {
        window.createResearch(WorkflowTable.SinglePlanePhase)
        const session = Researches.at(window.selected)
        const values = { start_speed: 3000, start_rotor_mass: 100, start_radius_weigth: 100,
                         flag_input_dci_values: true, step4_dci: 0.1, step4_dci_phase: 0,
                         step1_vibration_a0: 1, step1_phase_a0: 210 }
        for (const key in values)
            verify(session.setValue(key, values[key]), key)
        verify(session.calculate(4))
        const view = currentView()
        // The switch as the operator clicks it, then the drill's data in its fields.
        compare(numericFields(view).filter(f => f.fieldKey === "start_drill_diameter").length, 0)
        scrollTo(view.drillingBox)
        mouseClick(view.drillingBox)
        compare(session.values["flag_correction_drilling"], true)
        waitForRendering(view)
        const keys = numericFields(view).map(f => f.fieldKey)
        verify(keys.indexOf("start_drill_diameter") >= 0 && keys.indexOf("start_material_density") >= 0, keys.join(","))
        verify(session.setValue("start_drill_diameter", 10))
        verify(session.setValue("start_material_density", 7.85))
        view.go(view.controlPageIndex)
        return session
    }

    function test_instruction_data() {
        return [{ tag: "against rotation", withRotation: false, angle: "210,0" },
                { tag: "with rotation", withRotation: true, angle: "150,0" }]
    }

    function test_instruction(data) {
        prepare()
        Units.withRotation = data.withRotation
        const guide = currentView().runGuide.guidance.lines.join("\n")
        verify(guide.indexOf("Снимите массу сверлением: 10,00 г на отметке " + data.angle
                             + "°: сверло Ø 10 мм, глубина 15,2 мм по полному диаметру (18,2 мм до вершины).") >= 0, guide)
        verify(guide.indexOf("Установите корректирующий груз") < 0, guide)
    }

    function test_reportAndTrim() {
        const session = prepare()
        const view = currentView()
        verify(session.setValue("step5_vibration_result", 0.2))
        verify(session.setValue("step5_phase_result", 210))
        verify(session.calculate(5))
        const lines = []
        for (let i = 0; i < view.trimLoop.lineItems.count; ++i)
            lines.push(view.trimLoop.lineItems.itemAt(i).text)
        compare(lines[lines.length - 1], "Снимите дополнительно массу сверлением: 2,00 г на отметке 210,0°: сверло Ø 10 мм, глубина 2,2 мм по полному диаметру (5,2 мм до вершины).")
        view.trimLoop.goOn()
        const guide = view.runGuide.guidance
        compare(guide.heading, "Доводка: контрольный пуск 2 после дополнительного сверления")
        verify(guide.lines.join("\n").indexOf("Снимите дополнительно массу сверлением: 2,00 г на отметке 210,0°") >= 0, guide.lines.join("\n"))

        view.go(view.pages.findIndex(p => p.report && !p.caption))
        waitForRendering(view)
        const rows = []
        for (const section of view.reportSummary.sections)
            for (const row of section.rows)
                rows.push(row.caption + ": " + row.text)
        verify(rows.indexOf("Съём массы сверлением: 10,00 г, 210,0°; сверло Ø 10,0 мм, глубина 15,2 мм по полному диаметру (18,2 мм до вершины)") >= 0, rows.join("\n"))
    }
}
