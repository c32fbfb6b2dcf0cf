import QtQuick
import Velkord
import QtQuick.Templates as T
import QtTest
import Velkord

// The job's details in the window: the dialog writes what was typed into the research (and
// nothing when cancelled), Enter walks the fields and saves from the last, the report's head
// shows them; the shaft positions that share the tolerance between two planes are fields of
// the two-plane research only.
TestCase {
    id: testCase
    name: "JobDetails"
    when: windowShown

    property var window: null

    Component {
        id: summaryModel
        ReportSummaryModel {}
    }

    function init() {
        Settings.setValue("device_auto_start", false)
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

    function openDialog(view) {
        const button = findChild(view, "jobDetailsButton")
        verify(button)
        // The button may be below the side panel's fold: pressed from the keyboard.
        button.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryCompare(view.jobDetailsDialog, "opened", true)
        return view.jobDetailsDialog
    }

    function test_dialogKeepsTheJob() {
        window.createResearch(2)
        const session = window.currentSession
        const view = window.currentView()
        let dialog = openDialog(view)
        const customer = findChild(dialog.contentItem, "job_customer")
        const site = findChild(dialog.contentItem, "job_site")
        verify(customer && site)
        // The first field has the focus; Enter goes on to the next field, the dialog stays.
        tryCompare(customer, "activeFocus", true)
        customer.text = "АО «Энергия»"
        keyClick(Qt.Key_Return)
        compare(dialog.opened, true)
        tryCompare(site, "activeFocus", true)
        site.text = "ТЭЦ-2"
        mouseClick(findChild(dialog.footer, "jobDetailsSave"))
        tryCompare(dialog, "opened", false)
        compare(session.values.job_customer, "АО «Энергия»")
        compare(session.values.job_site, "ТЭЦ-2")
        // Fields left empty are not written at all.
        verify(session.values.job_operator === undefined)
        // The window's report page heads with them too.
        const head = createTemporaryObject(summaryModel, testCase, { values: session.values, mode: 2 }).sections[0]
        compare(head.title, "Данные работы")
        compare(head.rows.map(r => r.caption + ": " + r.text),
                ["Заказчик: АО «Энергия»", "Объект: ТЭЦ-2", "Метод: Две плоскости с измерением фазы"])

        // Opened again it shows what the research holds; Cancel writes nothing.
        dialog = openDialog(view)
        compare(findChild(dialog.contentItem, "job_customer").text, "АО «Энергия»")
        findChild(dialog.contentItem, "job_site").text = "другое"
        mouseClick(findChild(dialog.footer, "jobDetailsCancel"))
        tryCompare(dialog, "opened", false)
        compare(session.values.job_site, "ТЭЦ-2")

        // Enter in the last field saves.
        dialog = openDialog(view)
        const operator = findChild(dialog.contentItem, "job_operator")
        operator.text = "Петров"
        operator.forceActiveFocus()
        keyClick(Qt.Key_Return)
        tryCompare(dialog, "opened", false)
        compare(session.values.job_operator, "Петров")
    }

    // The two-plane example of the report tests (G 1, U = 318.3 g·mm, residuals 466.7 and
    // 133.3 g·mm) with bearings at 0 and 1000 mm, the centre of mass at 300 mm and the planes at
    // the bearings: the verdict line lists the shares 0.7·U and 0.3·U, not half each.
    function test_verdictLineWithShares() {
        window.createResearch(2)
        const session = window.currentSession
        const values = [["start_rotor_mass", 100], ["start_speed", 3000], ["start_radius_weigth", 100],
                        ["start_balancing_accuracy", 1], ["step1_vibration_a0", 3], ["step1_phase_a0", 0],
                        ["step1_vibration_b0", 2], ["step1_phase_b0", 90], ["step2_input_mass", 10],
                        ["step2_input_angel", 0], ["step3_vibration_a1", 5], ["step3_phase_a1", 0],
                        ["step3_vibration_b1", 2.0615528128088303], ["step3_phase_b1", 75.96375653207353],
                        ["step4_input_mass", 10], ["step4_input_phase", 0], ["step5_vibration_a2", 3.5],
                        ["step5_phase_a2", 0], ["step5_vibration_b2", 2.8284271247461903], ["step5_phase_b2", 45],
                        ["step7_vibration_a_result", 1], ["step7_phase_a_result", 0],
                        ["step7_vibration_b_result", 0.5], ["step7_phase_b_result", 0],
                        ["start_bearing_a_position", 0], ["start_bearing_b_position", 1000],
                        ["start_gravity_position", 300], ["start_plane1_position", 0],
                        ["start_plane2_position", 1000]]
        for (const [key, value] of values)
            verify(session.setValue(key, value), key)
        for (let step = 1; step <= 7; ++step)
            session.calculate(step)
        const verdict = Tools.verdict(session.values, 2)
        compare(verdict.available, true)
        compare(verdict.allocatedByGeometry, true)
        fuzzyCompare(verdict.permissibleByPlane[0], 222.817, 0.001)
        fuzzyCompare(verdict.permissibleByPlane[1], 95.493, 0.001)
        const view = window.currentView()
        view.go(view.pages.length - 1)
        const line = findChild(view, "controlVerdict")
        verify(line)
        tryVerify(() => line.text.indexOf("при допустимом 222,8 / 95,5 г·мм") >= 0, 2000, line.text)
        verify(line.text.indexOf("вне допуска") >= 0)
    }

    function test_positionsOnlyForTwoPlanes() {
        window.createResearch(2)
        let view = window.currentView()
        for (const key of ["start_bearing_a_position", "start_bearing_b_position", "start_gravity_position",
                           "start_plane1_position", "start_plane2_position"])
            verify(findChild(view, key), key)
        // The shares follow the positions as they are typed: half each, and why, until all
        // five are there (the centre of mass at a tenth of the span: 70/30).
        const session = window.currentSession
        const shares = findChild(view, "planeShares")
        verify(!shares.visible)
        verify(session.setValue("start_bearing_a_position", 0))
        tryVerify(() => shares.visible)
        compare(shares.text, "Допуск поровну: положения опор и плоскостей заданы не полностью")
        for (const [key, value] of [["start_bearing_b_position", 1000], ["start_gravity_position", 100],
                                    ["start_plane1_position", 0], ["start_plane2_position", 1000]])
            verify(session.setValue(key, value))
        tryCompare(shares, "text", "Допуск плоскости 1: 70,0 %, плоскости 2: 30,0 % допустимого дисбаланса")
        window.createResearch(1)
        waitForRendering(window.contentItem)
        view = window.currentView()
        verify(!findChild(view, "start_plane1_position"))
        verify(findChild(view, "jobDetailsButton"))
    }
}
