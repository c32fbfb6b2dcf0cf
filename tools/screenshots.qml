import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Velkord

// Renders the styled controls, the dialogs and the main window into PNG files, one per scene:
//   QT_QPA_PLATFORM=offscreen build/bin/velkord_balancer tools/screenshots.qml /tmp/shots [name...]
Window {
    id: root

    // The program's own options ("--lang en") are not the script's.
    readonly property var args: Qt.application.arguments.filter((a, i, all) =>
        !a.startsWith("--lang") && !(i > 0 && all[i - 1] === "--lang"))
    readonly property string outDir: args.length > 2 ? args[2] : "/tmp/shots"
    readonly property var only: args.slice(3)
    property var queue: []
    property var current: null

    width: 1100
    height: 900
    visible: true
    color: Theme.window

    function next() {
        // The scene shown goes first: a main window waiting for deletion would still follow the
        // research list and build views for the next scene's researches.
        if (current) {
            current.destroy()
            current = null
            Qt.callLater(next)
            return
        }
        if (queue.length === 0) {
            Qt.quit()
            return
        }
        const scene = queue.shift()
        if (scene.main) {
            // The main window is a window of its own; it is grabbed from its root item. A
            // measurement still running is cancelled, so its research can be closed.
            Measurement.cancel()
            while (Researches.count > 0)
                Researches.close(Researches.at(0))
            current = mainComponent.createObject(null, { width: scene.width, height: scene.height })
            shot.target = current.contentItem.Window.contentItem
        } else {
            root.width = scene.width
            root.height = scene.height
            current = scene.component.createObject(stage)
            shot.target = root.contentItem
        }
        scene.prepare && scene.prepare(current)
        shot.late = scene.late || null
        shot.ready = scene.ready || null
        shot.polls = 0
        shot.name = scene.name
        shot.restart()
    }

    readonly property Component mainComponent: Qt.createComponent("qrc:/qt/qml/Velkord/Main.qml")

    Item {
        id: stage
        anchors.fill: parent
    }

    Timer {
        id: shot
        property string name
        property Item target
        // Runs just before the grab, for what needs loaded content (a file listing).
        property var late: null
        // Polled before the grab until it holds, for what takes its time (a measurement); a
        // scene not ready within a minute (a live device this machine lacks) is skipped.
        property var ready: null
        property int polls: 0
        interval: 600
        onTriggered: {
            if (ready && !ready(root.current)) {
                if (++polls * interval > 60000) {
                    console.log("FAILED " + name + ": not ready within a minute")
                    root.next()
                    return
                }
                restart()
                return
            }
            if (late) {
                late(root.current)
                late = null
                restart() // let the controls' colour transitions finish
                return
            }
            target.grabToImage(result => {
                const file = root.outDir + "/" + name + ".png"
                console.log(result.saveToFile(file) ? "saved " + file : "FAILED " + file)
                root.next()
            })
        }
    }

    Component {
        id: controls
        Rectangle {
            anchors.fill: parent
            color: Theme.window
            GridLayout {
                anchors.fill: parent
                anchors.margins: 30
                columns: 4
                columnSpacing: 20
                rowSpacing: 20

                DesignButton { text: qsTr("Обычная") }
                DesignButton { text: qsTr("Фокус"); Component.onCompleted: forceActiveFocus(Qt.TabFocusReason) }
                DesignButton { text: qsTr("Выделенная"); highlighted: true }
                DesignButton { text: qsTr("Недоступна"); enabled: false }

                Rectangle {
                    Layout.columnSpan: 4
                    Layout.fillWidth: true
                    implicitHeight: 80
                    color: Theme.header
                    RowLayout {
                        anchors.centerIn: parent
                        spacing: 20
                        DesignButton { darkSurface: true; text: qsTr("Подключить") }
                        DesignButton { darkSurface: true; text: qsTr("Настройки"); highlighted: true }
                        DesignButton { darkSurface: true; text: qsTr("Сохранить"); enabled: false }
                        DesignButton { darkSurface: true; text: qsTr("Длинная надпись\nв две строки") }
                    }
                }

                DesignCheckBox { text: qsTr("Снят") }
                DesignCheckBox { text: qsTr("Отмечен"); checked: true }
                DesignCheckBox {
                    Layout.preferredWidth: 220
                    text: qsTr("Очень длинный текст флажка, который переносится")
                    checked: true
                }
                DesignCheckBox { text: qsTr("Недоступен"); enabled: false }

                DesignComboBox {
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    model: ["virtual-rotor", "usb-adc"]
                }
                DesignComboBox {
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    model: []
                    displayText: qsTr("Драйверы не найдены")
                }

                DesignTextField { Layout.fillWidth: true; placeholderText: qsTr("Введите значение") }
                DesignTextField { Layout.fillWidth: true; text: "1500.25" }
                DesignTextField {
                    Layout.fillWidth: true
                    text: qsTr("В фокусе")
                    Component.onCompleted: forceActiveFocus()
                }
                DesignTextField { Layout.fillWidth: true; text: "0"; enabled: false }

                Rectangle {
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    implicitHeight: menuColumn.implicitHeight + 16
                    radius: 16
                    border.color: Theme.popupFrame
                    ColumnLayout {
                        id: menuColumn
                        anchors.fill: parent
                        anchors.margins: 8
                        spacing: 0
                        DesignMenuItem { Layout.fillWidth: true; text: qsTr("Одна плоскость без фазы") }
                        DesignMenuItem { Layout.fillWidth: true; text: qsTr("Одна плоскость с фазой"); highlighted: true }
                        DesignMenuItem { Layout.fillWidth: true; text: qsTr("Две плоскости с фазой и очень длинным названием пункта") }
                    }
                }
                Item { Layout.columnSpan: 2; Layout.fillHeight: true }
            }
        }
    }

    Component {
        id: fieldFocus
        Rectangle {
            anchors.fill: parent
            color: Theme.surface
            NumericField {
                x: 30
                y: 30
                width: 440
                session: null
                fieldKey: "start_speed"
            }
            DesignTextField {
                x: 30
                y: 140
                width: 440
                text: "1500.25"
                Component.onCompleted: { forceActiveFocus(); select(0, 4) }
            }
        }
    }

    Component {
        id: comboOpen
        Rectangle {
            anchors.fill: parent
            color: Theme.window
            property alias box: box
            DesignComboBox {
                id: box
                x: 30
                y: 30
                width: 500
                model: ["virtual-rotor", "usb-adc", "ethernet-adc", "demo"]
                currentIndex: 1
            }
        }
    }

    Component {
        id: settings
        Item {
            anchors.fill: parent
            property alias dialog: dialog
            SettingsDialog {
                id: dialog
                drivers: ["virtual-rotor", "usb-adc"]
            }
        }
    }

    Component {
        id: settingsLive
        Item {
            anchors.fill: parent
            property alias dialog: dialog
            SettingsDialog {
                id: dialog
            }
        }
    }

    Component {
        id: dialogCard
        Item {
            anchors.fill: parent
            property alias dialog: dialog
            DesignDialog {
                id: dialog
                title: qsTr("Закрыть исследование?")
                modal: true
                width: 560
                anchors.centerIn: T.Overlay.overlay
                Text {
                    width: parent.width
                    text: qsTr("Несохранённые изменения будут потеряны.")
                    color: Theme.mutedText
                    font.pixelSize: 20
                    wrapMode: Text.WordWrap
                }
                footer: RowLayout {
                    spacing: 12
                    Item { Layout.fillWidth: true }
                    DesignButton { text: qsTr("Отмена"); Layout.bottomMargin: 24 }
                    DesignButton { text: qsTr("Закрыть"); Layout.bottomMargin: 24; Layout.rightMargin: 28 }
                }
            }
        }
    }

    Component {
        id: numeric
        Rectangle {
            anchors.fill: parent
            color: Theme.surface
            property var sessions: []
            Component.onCompleted: sessions = [Researches.create(0),
                                               Researches.create(1)]
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 30
                spacing: 20
                NumericField { Layout.fillWidth: true; session: parent.parent.sessions[0]; fieldKey: "start_speed" }
                NumericField { Layout.fillWidth: true; session: parent.parent.sessions[0]; fieldKey: "step1_vibration_a0" }
                NumericField { Layout.fillWidth: true; session: parent.parent.sessions[1]; fieldKey: "step1_vibration_a0" }
                NumericField { Layout.fillWidth: true; session: parent.parent.sessions[1]; fieldKey: "step4_input_mass" }
                NumericField { Layout.fillWidth: true; session: null; fieldKey: "step6_disblnc_residual_summ" }
                // Typed text that is no number: marked with its reason.
                NumericField {
                    Layout.fillWidth: true
                    session: parent.parent.sessions[0]
                    fieldKey: "start_rotor_mass"
                    Component.onCompleted: { _edited = true; input.text = "12,5кг" }
                }
                Item { Layout.fillHeight: true }
            }
        }
    }

    // Readings of a worked example per method, in the order they are taken.
    readonly property var examples: [
        { start_speed: 1500, start_radius_weigth: 100, start_rotor_mass: 50, step1_vibration_a0: 10,
          step2_input_mass: 10, step3_vibration_a1: 12, step4_vibration_a2: 7, step5_vibration_a3: 14,
          step7_vibration_result: 1.2 },
        { start_speed: 1500, start_radius_weigth: 100, start_rotor_mass: 50, step1_vibration_a0: 10,
          step1_phase_a0: 0, step2_input_mass: 10, step2_input_angel: 0, step3_vibration_a1: 20,
          step3_phase_a1: 90, step4_input_mass: 4.5, step4_input_phase: 63, step5_vibration_result: 0.5,
          step5_phase_result: 30 },
        { start_speed: 1500, start_radius_weigth: 100, start_rotor_mass: 50, step1_vibration_a0: 10,
          step1_phase_a0: 0, step1_vibration_b0: 10, step1_phase_b0: 90, step2_input_mass: 10,
          step2_input_angel: 0, step3_vibration_a1: 20, step3_phase_a1: 0, step3_vibration_b1: 11.18034,
          step3_phase_b1: 63.43495, step4_input_mass: 10, step4_input_phase: 0, step5_vibration_a2: 15,
          step5_phase_a2: 0, step5_vibration_b2: 14.142136, step5_phase_b2: 45, step6_input_mass_1: 15,
          step6_input_angel_1: 153, step6_input_mass_2: 15, step6_input_angel_2: 297,
          step7_vibration_a_result: 0.8, step7_phase_a_result: 40, step7_vibration_b_result: 0.6,
          step7_phase_b_result: 200 },
        // Three planes at three points, the third plane acting almost as the second: the
        // solution page warns of them. Twelve holes a plane and weights in steps of 5 g.
        { start_planes: 3, start_points: 3, start_speeds: 1, start_speed: 1500, start_rotor_mass: 800,
          start_radius_weigth: 300, tools_positions: 12, tools_weight_step: 5,
          step1_vibration_a0: 3.0, step1_phase_a0: 0.0, step1_vibration_b0: 2.0, step1_phase_b0: 90.0,
          step1_vibration_c0: 1.5, step1_phase_c0: 200.0, step2_input_mass: 10, step2_input_angel: 0,
          step3_vibration_a1: 5.0, step3_phase_a1: 0.0, step3_vibration_b1: 2.061553,
          step3_phase_b1: 75.963757, step3_vibration_c1: 1.313843, step3_phase_c1: 202.984401,
          step4_input_mass: 10, step4_input_angel: 0, step5_vibration_a2: 3.5, step5_phase_a2: 0.0,
          step5_vibration_b2: 2.5, step5_phase_b2: 53.130102, step5_vibration_c2: 0.656447,
          step5_phase_c2: 231.400526, step6_input_mass: 10, step6_input_angel: 0,
          step7_vibration_a3: 3.518313, step7_phase_a3: 0.738073, step7_vibration_b3: 2.549555,
          step7_phase_b3: 54.570696, step7_vibration_c3: 0.623216, step7_phase_c3: 230.05298 }
    ]

    // A four-channel USB sound card set up as the settings dialog writes it, with an
    // accelerometer at point A and a velocity sensor at point B, connected.
    function liveCard() {
        Measurement.deviceSetup.save({ name: qsTr("Ноутбук + USB-карта"), kind: "sound-card",
                                    input: "USB_Audio_CODEC_4ch", full_scale: 1.0 }, true)
        Settings.setValue("device_name", qsTr("Ноутбук + USB-карта"))
        Settings.setValue("device_pointB_port", 2)
        Measurement.deviceSetup.setChannelSensor("pointA", "accelerometer", "mV/g", 100)
        Measurement.deviceSetup.setChannelSensor("pointB", "velocity", "mV/(mm/s)", 20)
        if (Measurement.deviceState === 0)
            Measurement.connectDevice()
    }

    function findNamed(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findNamed(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    // Three researches saved as projects into the output folder, which both file dialogs show.
    function demoProjects(w) {
        const titles = [qsTr("Вентилятор В-2"), qsTr("Насос НЦ-3"), qsTr("Дымосос Д-12")]
        for (let mode = 0; mode < 3; ++mode) {
            w.createResearch(mode)
            w.currentSession.title = titles[mode]
            Researches.save(w.currentSession, w.fileUrl(outDir + "/" + titles[mode] + ".json"))
        }
        w.rememberFolder(w.fileUrl(outDir))
    }

    // A research of the mode with the example's readings (and the `extra` values typed with
    // them), calculated through `step`, showing `page`.
    function research(w, mode, step, page, extra) {
        w.createResearch(mode)
        const session = w.currentSession
        session.title = [qsTr("Вентилятор В-2"), qsTr("Насос НЦ-3"), qsTr("Дымосос Д-12"), qsTr("Вентилятор трёхступенчатый")][mode]
        const example = examples[mode]
        for (const key in example)
            session.setValue(key, example[key])
        for (const key in extra || {})
            session.setValue(key, extra[key])
        for (let s = 1; s <= step; ++s)
            session.calculate(s)
        if (page >= 0 && w.currentSession.mode === mode)
            w.researchView(w.selected).go(page)
    }

    // A research of one plane with phase whose initial run is measured on the installed virtual
    // rotor (in real time, about 7 s), so that its page offers the run's recording.
    function measuredResearch() {
        let started = false
        return {
            prepare: w => {
                Settings.setValue("device_name", "virtual-rotor")
                Measurement.connectDevice()
                w.createResearch(1)
                w.currentSession.title = qsTr("Насос НЦ-3")
                w.currentSession.setValue("start_speed", 1480)
                w.currentSession.setValue("start_radius_weigth", 120)
                w.currentSession.setValue("start_rotor_mass", 85)
            },
            measured: w => {
                if (!started && Measurement.deviceState === 1) {
                    w.currentSession.measure(1)
                    started = true
                }
                return started && !w.currentSession.busy
            }
        }
    }

    // The research view shown, its toolkit with the given inputs computed and scrolled into view.
    function toolkit(w, tool, inputs) {
        const view = w.researchView(w.selected)
        for (const key in inputs)
            view.session.setValue(key, inputs[key])
        view.toolkit.tool = tool
        view.toolkit.compute()
    }

    function scrollToForecast(w) {
        const view = w.researchView(w.selected)
        const flick = view.contentFlick
        flick.contentY = Math.max(0, Math.min(view.forecast.y + view.forecast.height + 20 - flick.height, flick.contentHeight - flick.height))
    }

    // The trim loop: the example's control run, then `steps` more, each a fifth of the last.
    function trimResearch(w, mode, steps, page) {
        research(w, mode, mode === 1 ? 5 : 7, -1)
        const session = w.currentSession
        for (let n = 0; n < steps; ++n) {
            session.startTrimStep()
            if (mode === 1) {
                session.setValue("step5_vibration_result", 0.3 / (n + 1))
                session.setValue("step5_phase_result", 40 + 25 * n)
                session.calculate(5)
            }
        }
        const view = w.researchView(w.selected)
        view.go(page >= 0 ? page : view.controlPageIndex)
    }

    function scrollToTrim(w) {
        const view = w.researchView(w.selected)
        const flick = view.contentFlick
        flick.contentY = Math.max(0, Math.min(view.trimLoop.mapToItem(flick.contentItem, 0, 0).y - 200,
                                              flick.contentHeight - flick.height))
    }

    // The multi-plane solution page scrolled to one of its parts (by the alias's name).
    function scrollToMultiPlane(w, part) {
        const view = w.researchView(w.selected)
        const flick = view.contentFlick
        const item = view.multiPlaneSolution[part].parent
        flick.contentY = Math.max(0, Math.min(item.mapToItem(flick.contentItem, 0, 0).y - 60,
                                              flick.contentHeight - flick.height))
    }

    // The multi-plane solution page scrolled to its rotor drawings.
    function scrollToPlaneDrawings(w) {
        const view = w.researchView(w.selected)
        const flick = view.contentFlick
        const drawings = view.multiPlaneSolution.planeDrawings.parent
        flick.contentY = Math.max(0, Math.min(drawings.mapToItem(flick.contentItem, 0, 0).y - 60,
                                              flick.contentHeight - flick.height))
    }

    function scrollToToolkit(w, below) {
        const view = w.researchView(w.selected)
        const flick = view.toolkit.parent.parent.parent
        flick.contentY = Math.max(0, Math.min(view.toolkit.y + (below || 60), flick.contentHeight - flick.height))
    }

    // A research of the mode with the example's readings, measured on the virtual rotor at the
    // page of that operation.
    function measure(w, mode, operation, page) {
        research(w, mode, operation > 1 ? operation - 1 : 0, page)
        Settings.setValue("device_name", "virtual-rotor")
        if (Measurement.deviceState === 0)
            Measurement.connectDevice()
        const session = w.currentSession
        const start = () => {
            if (Measurement.deviceState === 1)
                session.measure(operation)
            else
                Qt.callLater(start)
        }
        deviceWait.callback = start
        deviceWait.start()
    }

    // Scrolls the current page to its spectrum.
    function showSpectrum(w) {
        const view = w.researchView(w.selected)
        view.contentFlick.contentY = Math.min(view.spectrumPlot.y, view.contentFlick.contentHeight - view.contentFlick.height)
    }

    Timer {
        id: deviceWait
        property var callback
        interval: 300
        onTriggered: callback()
    }

    Component.onCompleted: {
        const measuredPage = measuredResearch()
        const measuredSignals = measuredResearch()
        const all = [
            { name: "controls", component: controls, width: 1100, height: 640 },
            { name: "field-focus", component: fieldFocus, width: 500, height: 230 },
            { name: "combo-open", component: comboOpen, width: 600, height: 360,
              prepare: item => item.box.popup.open() },
            { name: "dialog", component: dialogCard, width: 900, height: 500,
              prepare: item => item.dialog.open() },
            { name: "settings", component: settings, width: 1000, height: 900,
              prepare: item => item.dialog.open() },
            { name: "settings-recordings", component: settings, width: 1000, height: 900,
              prepare: item => item.dialog.open(),
              late: item => {
                  const bar = item.dialog.scrollView.ScrollBar.vertical
                  bar.position = 1 - bar.size
              } },
            // A new sound-card set-up, with the system's inputs listed (start a sound server).
            { name: "settings-sound-card", component: settingsLive, width: 1000, height: 900,
              prepare: item => {
                  item.dialog.open()
                  const editor = findNamed(item.dialog.contentItem, "setupEditor")
                  editor.edit("", "sound-card")
                  editor.visible = true
              },
              late: item => findNamed(item.dialog.contentItem, "setup_input").popup.open() },
            // A loop calibration's result in the set-up editor: an input coupled at about 8 Hz (the
            // figures of the driver's test through a filtered loop).
            { name: "settings-calibration", component: settingsLive, width: 1000, height: 900,
              prepare: item => {
                  item.dialog.open()
                  const editor = findNamed(item.dialog.contentItem, "setupEditor")
                  editor.edit("", "sound-card")
                  editor.visible = true
                  const f = [2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 30, 40, 60, 100, 200, 1000]
                  editor.calibration = {
                      ok: true, outcome: "measured",
                      message: qsTr("Калибровка измерена: %1 частот от %2 до %3 Гц.").arg(f.length).arg(2).arg(1000),
                      warnings: [qsTr("Вход %1 с разделительным конденсатором: на низких частотах усиление падает (%2 на %3 Гц), срез около %4 Гц. Калибровка восстанавливает показания от %5 Гц.")
                                 .arg(2).arg("0,24").arg(2).arg(8).arg(8)],
                      inputs: [{ port: 1, points: f.map(x => ({ frequency: x,
                          gain: x / Math.hypot(x, 8), phase: Math.atan(8 / x) * 180 / Math.PI })) }]
                  }
              },
              late: item => {
                  const plot = findNamed(item.dialog.contentItem, "setup_calibration_plot")
                  const flick = item.dialog.scrollView.contentItem
                  flick.contentY = Math.max(0, Math.min(plot.mapToItem(flick.contentItem, 0, 0).y - 420,
                                                        flick.contentHeight - flick.height))
              } },
            // A new USB-scope set-up after a scan: the instruments libsigrok found offered.
            { name: "settings-scope", component: settingsLive, width: 1000, height: 900,
              prepare: item => { item.dialog.open(); Measurement.scanDevices() },
              ready: item => Measurement.deviceSetup.foundInstruments().length > 0,
              late: item => {
                  const editor = findNamed(item.dialog.contentItem, "setupEditor")
                  editor.edit("", "sigrok")
                  editor.visible = true
                  findNamed(item.dialog.contentItem, "setup_found").popup.open()
              } },
            // The sensors: an accelerometer at point A typed as its certificate gives it.
            // Points C and D of the multi-plane method on inputs 3 and 4.
            { name: "settings-more-points", component: settingsLive, width: 1000, height: 900,
              prepare: item => {
                  Settings.setValue("device_pointC_port", 3)
                  Settings.setValue("device_pointD_port", 4)
                  item.dialog.open()
              },
              late: item => {
                  const bar = item.dialog.scrollView.ScrollBar.vertical
                  bar.position = Math.min(1 - bar.size, 0.4)
                  // Shown; not left in the settings for the scenes after it.
                  Settings.setValue("device_pointC_port", "")
                  Settings.setValue("device_pointD_port", "")
              } },
            { name: "settings-sensors", component: settingsLive, width: 1000, height: 900,
              prepare: item => {
                  Measurement.deviceSetup.setChannelSensor("pointA", "accelerometer", "mV/g", 100)
                  Measurement.deviceSetup.setChannelSensor("pointB", "velocity", "mV/(in/s)", 100)
                  item.dialog.open()
              },
              late: item => {
                  const bar = item.dialog.scrollView.ScrollBar.vertical
                  bar.position = Math.min(1 - bar.size, 0.22)
              } },
            // The run checks' speed limits, under the mains frequency.
            { name: "settings-speed-limits", component: settings, width: 1000, height: 900,
              prepare: item => item.dialog.open(),
              late: item => {
                  const row = findNamed(item.dialog.contentItem, "mains_frequency")
                  const flick = item.dialog.scrollView.contentItem
                  flick.contentY = Math.max(0, Math.min(row.mapToItem(flick.contentItem, 0, 0).y - 200,
                                                        flick.contentHeight - flick.height))
              } },
            { name: "small-settings", main: true, width: 1024, height: 700,
              prepare: w => w.settingsDialog.open() },
            // The live inputs of a sound card set up in the dialog (needs a sound server with a
            // rig playing into the input named here, see README).
            { name: "settings-live", main: true, width: 1440, height: 960,
              prepare: w => { liveCard(); w.settingsDialog.open() },
              ready: w => Measurement.liveInput.tacho.seen === true,
              late: w => {
                  const view = findNamed(w.settingsDialog.contentItem, "dialogLiveInput")
                  const flick = w.settingsDialog.scrollView.contentItem
                  flick.contentY = Math.max(0, view.mapToItem(flick.contentItem, 0, 0).y - 20)
              } },
            { name: "page-live", main: true, width: 1440, height: 960,
              prepare: w => { liveCard(); w.createResearch(1) },
              ready: w => Measurement.liveInput.tacho.seen === true,
              late: w => {
                  const view = w.researchView(w.selected)
                  const strip = findNamed(view, "pageLiveInput")
                  const flick = view.contentFlick
                  flick.contentY = Math.max(0, Math.min(strip.mapToItem(flick.contentItem, 0, 0).y - 300,
                                                        flick.contentHeight - flick.height))
              } },
            { name: "small-page-live", main: true, width: 1024, height: 700,
              prepare: w => { liveCard(); w.createResearch(1) },
              ready: w => Measurement.liveInput.tacho.seen === true },
            // After "Найти приборы USB": libsigrok's demo device is always there to be found.
            { name: "settings-scan", component: settingsLive, width: 1000, height: 900,
              prepare: item => {
                  item.dialog.open()
                  item.dialog.scanning = true
                  Measurement.scanDevices()
              } },
            { name: "numeric", component: numeric, width: 700, height: 720 },
            { name: "main-welcome", main: true, width: 1440, height: 960 },
            { name: "main-menu", main: true, width: 1440, height: 960,
              prepare: w => w.newResearchMenu.open() },
            { name: "main-settings", main: true, width: 1440, height: 960,
              prepare: w => w.settingsDialog.open() },
            { name: "main-close", main: true, width: 1440, height: 960,
              prepare: w => { w.createResearch(1); w.closeDialog.open() } },
            { name: "main-error", main: true, width: 1440, height: 960,
              prepare: w => { w.createResearch(0); w.createResearch(2); w.openProject("file:///nonexistent/project.json") } },
            { name: "main-error-driver", main: true, width: 1150, height: 720,
              prepare: w => { w.createResearch(1); Settings.setValue("device_name", "no-such-rig"); Measurement.connectDevice() } },
            { name: "main-save", main: true, width: 1440, height: 960,
              prepare: w => { demoProjects(w); w.saveDialog.open(); w.saveDialog.fileNameField.text = qsTr("Насос НЦ-3 после балансировки") } },
            { name: "main-open", main: true, width: 1440, height: 960,
              prepare: w => { demoProjects(w); w.openDialog.open() },
              late: w => { w.openDialog.fileList.currentIndex = 1 } },
            { name: "main-overwrite", main: true, width: 1440, height: 960,
              prepare: w => { demoProjects(w); w.saveDialog.open(); w.saveDialog.fileNameField.text = qsTr("Насос НЦ-3"); w.saveDialog.acceptInput() } },
            { name: "main-min-save", main: true, width: 1024, height: 700,
              prepare: w => { demoProjects(w); w.saveDialog.open(); w.saveDialog.fileNameField.text = qsTr("Насос") } },
            { name: "main-busy", main: true, width: 1440, height: 960,
              prepare: w => { w.createResearch(1); w.busyPopup.open() } },
            { name: "main-tabs", main: true, width: 1440, height: 960,
              prepare: w => { w.createResearch(0); w.createResearch(1); w.createResearch(2); w.selected = 1 } },
            { name: "mode0-trial", main: true, width: 1440, height: 960,
              prepare: w => research(w, 0, 5, 3) },
            { name: "mode0-report", main: true, width: 1440, height: 960,
              prepare: w => research(w, 0, 7, 7) },
            { name: "mode1-masses", main: true, width: 1440, height: 960,
              prepare: w => research(w, 1, 4, 8) },
            { name: "mode1-report", main: true, width: 1440, height: 960,
              prepare: w => research(w, 1, 6, 11) },
            { name: "mode2-fields", main: true, width: 1440, height: 960,
              prepare: w => research(w, 2, 6, 10) },
            { name: "mode2-report", main: true, width: 1440, height: 960,
              prepare: w => research(w, 2, 8, 17) },
            // The job's details and the shaft positions that share the tolerance between planes.
            { name: "job-details", main: true, width: 1440, height: 960,
              prepare: w => {
                  research(w, 2, 8, 17)
                  const s = w.currentSession
                  for (const [k, v] of [["job_customer", "АО «Энергия»"], ["job_site", "ТЭЦ-2, котельный цех"],
                                        ["job_machine", "Дымосос ДН-15, зав. № 4411"],
                                        ["job_point_a_location", "подшипник 1"], ["job_point_a_direction", "вертикальное"],
                                        ["job_operator", "Петров П. П., инженер"]])
                      s.setValue(k, v)
                  w.currentView().jobDetailsDialog.open()
              } },
            { name: "job-report", main: true, width: 1440, height: 960,
              prepare: w => {
                  research(w, 2, 8, 15)
                  const s = w.currentSession
                  for (const [k, v] of [["job_customer", "АО «Энергия»"], ["job_site", "ТЭЦ-2, котельный цех"],
                                        ["job_machine", "Дымосос ДН-15, зав. № 4411"],
                                        ["job_operator", "Петров П. П., инженер"]])
                      s.setValue(k, v)
              } },
            { name: "mode2-geometry", main: true, width: 1440, height: 960,
              prepare: w => {
                  research(w, 2, 8, 17)
                  const s = w.currentSession
                  for (const [k, v] of [["start_bearing_a_position", 0], ["start_bearing_b_position", 1000],
                                        ["start_gravity_position", 300], ["start_plane1_position", 0],
                                        ["start_plane2_position", 1000]])
                      s.setValue(k, v)
              },
              late: w => {
                  const view = w.currentView()
                  const flick = findNamed(view, "sideFlick")
                  const field = findNamed(view, "start_bearing_a_position")
                  flick.contentY = Math.max(0, Math.min(field.mapToItem(flick.contentItem, 0, 0).y - 200,
                                                        flick.contentHeight - flick.height))
              } },
            { name: "main-quit", main: true, width: 1440, height: 960,
              prepare: w => { research(w, 1, 3, 4); research(w, 2, 1, 2)
                              w.quitDialog.names = w.unsavedSessions().map(s => s.title); w.quitDialog.open() } },
            // Two speeds: the trial run of plane 1 measured at each speed in turn.
            { name: "mode3-speeds", main: true, width: 1440, height: 960,
              prepare: w => { research(w, 3, 0, -1)
                              w.currentSession.setValue("start_speeds", 2)
                              w.currentSession.setValue("start_speed_2", 1200)
                              const view = w.researchView(w.selected)
                              view.go(view.pages.findIndex(p => p.operation === 3)) },
              late: w => { const flick = w.researchView(w.selected).contentFlick
                           flick.contentY = Math.max(0, flick.contentHeight - flick.height) } },
            { name: "mode3-start", main: true, width: 1440, height: 960,
              prepare: w => research(w, 3, 0, 0) },
            { name: "mode3-report", main: true, width: 1440, height: 960,
              prepare: w => research(w, 3, 8, 15) },
            // The solution page as a job fills it before calculating: no regularization, and
            // each plane's twelve holes from 0° with a stock of 5, 10, 15 and 20 g.
            { name: "mode3-solution", main: true, width: 1440, height: 1400,
              prepare: w => {
                  const typed = { step8_input_regularization: 0 }
                  for (let j = 1; j <= 3; ++j) {
                      typed["step8_input_holes_" + j] = 12
                      typed["step8_input_hole_angle_" + j] = 0
                      typed["step8_input_stock_mass_" + j] = 5
                      typed["step8_input_stock_sizes_" + j] = 4
                  }
                  research(w, 3, 8, 11, typed)
              } },
            // The nearly dependent planes: least squares, Tikhonov and min-max side by side.
            { name: "mode3-compare", main: true, width: 1440, height: 1200,
              prepare: w => research(w, 3, 8, 11),
              late: w => scrollToMultiPlane(w, "matrixCells") },
            // Each plane with holes and a stock of its own: 12, 8 and 16 holes, weights of 5, 2
            // and 10 g in 4, 5 and 3 sizes.
            { name: "mode3-holes", main: true, width: 1440, height: 1300,
              prepare: w => { research(w, 3, 8, 11)
                              const s = w.currentSession
                              const plan = [[12, 0, 5, 4], [8, 15, 2, 5], [16, 10, 10, 3]]
                              for (let j = 1; j <= 3; ++j) {
                                  s.setValue("step8_input_holes_" + j, plan[j - 1][0])
                                  s.setValue("step8_input_hole_angle_" + j, plan[j - 1][1])
                                  s.setValue("step8_input_stock_mass_" + j, plan[j - 1][2])
                                  s.setValue("step8_input_stock_sizes_" + j, plan[j - 1][3])
                              } },
              late: w => scrollToPlaneDrawings(w) },
            { name: "main-help", main: true, width: 1440, height: 960,
              prepare: w => { research(w, 0, 2, 2); w.helpDialog.open() } },
            // The issue's rotor: 100 kg at 3000 rpm, 150 mm, 170 mm/s: the recommended trial
            // weight pulls with 4.5 kN.
            { name: "mode2-force", main: true, width: 1440, height: 960,
              prepare: w => {
                  w.createResearch(2)
                  const s = w.currentSession
                  for (const [k, v] of [["start_speed", 3000], ["start_radius_weigth", 150], ["start_rotor_mass", 100],
                                        ["step1_vibration_a0", 170], ["step1_phase_a0", 0], ["step1_vibration_b0", 170],
                                        ["step1_phase_b0", 0], ["step2_input_mass", 30], ["step2_input_angel", 0]])
                      s.setValue(k, v)
                  s.calculate(1)
                  w.researchView(w.selected).go(2)
              } },
            { name: "main-units", main: true, width: 1440, height: 960,
              prepare: w => w.unitsDialog.open() },
            // The correction with its ± and the predicted residual; then a trial run too unsteady
            // for the correction to be trusted.
            { name: "uncertainty", main: true, width: 1440, height: 960,
              prepare: w => research(w, 1, 4, 6), late: scrollToForecast },
            { name: "uncertainty-warning", main: true, width: 1440, height: 960,
              prepare: w => {
                  research(w, 1, 4, 6)
                  w.currentSession.setValue("step3_vibration_a1_u", 5)
                  w.currentSession.setValue("step3_phase_a1_u", 12)
                  w.currentSession.calculate(4)
              }, late: scrollToForecast },
            // A trial run so unsteady that the correction's uncertainty is beyond estimate.
            { name: "uncertainty-beyond", main: true, width: 1440, height: 960,
              prepare: w => {
                  research(w, 1, 4, 6)
                  w.currentSession.setValue("step3_vibration_a1_u", 15)
                  w.currentSession.setValue("step3_phase_a1_u", 30)
                  w.currentSession.calculate(4)
              }, late: scrollToForecast },
            // A tool chosen in the frame its page is first laid out crashes Qt 6.4's grid
            // layout (it reads a field the toolkit's Repeater has just freed): the toolkit
            // scenes choose their tool a frame later.
            { name: "toolkit-split", main: true, width: 1440, height: 960,
              prepare: w => research(w, 1, 4, 6),
              ready: w => {
                  const kit = w.researchView(w.selected).toolkit
                  if (kit.tool === "split" && kit.result)
                      return true
                  toolkit(w, "split", { tools_positions: 8, tools_first_angle: 10 })
                  return false // scrolled once its lines are laid out
              },
              late: w => scrollToToolkit(w, 160) },
            { name: "trim-control", main: true, width: 1440, height: 960,
              prepare: w => trimResearch(w, 1, 0, -1), late: scrollToTrim },
            { name: "trim-next", main: true, width: 1440, height: 960,
              prepare: w => { trimResearch(w, 2, 0, -1); w.currentSession.startTrimStep() } },
            { name: "trim-report", main: true, width: 1440, height: 960,
              prepare: w => trimResearch(w, 1, 2, 11), late: w => {
                  const view = w.researchView(w.selected)
                  const summary = view.reportSummary
                  const bottom = summary.mapToItem(view.contentFlick.contentItem, 0, summary.height).y
                  view.contentFlick.contentY = Math.max(0, bottom - view.contentFlick.height + 20)
              } },
            { name: "drilling-control", main: true, width: 1440, height: 960,
              prepare: w => {
                  research(w, 1, 5, -1)
                  const s = w.currentSession
                  s.setValue("flag_correction_drilling", true)
                  s.setValue("start_drill_diameter", 8)
                  s.setValue("start_material_density", 7.85)
                  const view = w.researchView(w.selected)
                  view.syncControls()
                  view.go(view.controlPageIndex)
              }, late: w => {
                  const view = w.researchView(w.selected)
                  let flick = view.drillingBox.parent
                  while (flick && flick.contentY === undefined)
                      flick = flick.parent
                  flick.contentY = Math.max(0, view.drillingBox.mapToItem(flick.contentItem, 0, 0).y - 300)
              } },
            { name: "toolkit-stock", main: true, width: 1440, height: 1100,
              prepare: w => research(w, 1, 4, 6),
              late: w => {
                  toolkit(w, "stock", { tools_positions: 8, tools_first_angle: 10, tools_hole_max_mass: 3, tools_stock: "2; 1; 1; 0.5; 0.5" })
                  const flick = w.researchView(w.selected).contentFlick
                  flick.contentY = Math.max(0, flick.contentHeight - flick.height)
              } },
            { name: "toolkit-couple", main: true, width: 1440, height: 960,
              prepare: w => research(w, 2, 6, 10),
              late: w => { toolkit(w, "staticCouple", {}); scrollToToolkit(w) } },
            { name: "main-min", main: true, width: 1024, height: 700,
              prepare: w => { w.createResearch(2); w.createResearch(1) } },
            { name: "small-trial", main: true, width: 1024, height: 700,
              prepare: w => research(w, 1, 2, 4) },
            { name: "small-report", main: true, width: 1024, height: 700,
              prepare: w => research(w, 2, 8, 15) },
            { name: "small-circles", main: true, width: 1024, height: 700,
              prepare: w => research(w, 0, 6, 5) },
            // Measured on the virtual rotor: the pop-up with the live readings, then the spectrum.
            { name: "measuring", main: true, width: 1440, height: 960,
              prepare: w => measure(w, 2, 1, 0),
              ready: w => Measurement.progress.points !== undefined
                          && Measurement.progress.points[0].phase !== undefined },
            { name: "spectrum", main: true, width: 1440, height: 960,
              prepare: w => measure(w, 2, 1, 0),
              ready: w => Measurement.deviceState === 1 && w.currentSession.values.step1_spectrum_a !== undefined,
              late: w => showSpectrum(w) },
            { name: "small-spectrum", main: true, width: 1024, height: 700,
              prepare: w => measure(w, 0, 7, 6),
              ready: w => Measurement.deviceState === 1 && w.currentSession.values.step7_spectrum_a !== undefined,
              late: w => showSpectrum(w) },
            { name: "recording-page", main: true, width: 1440, height: 960,
              prepare: measuredPage.prepare, ready: measuredPage.measured },
            { name: "recording-signals", main: true, width: 1440, height: 960,
              prepare: measuredSignals.prepare,
              ready: w => {
                  if (!measuredSignals.measured(w))
                      return false
                  if (w.recordingDialog.visible)
                      return true
                  w.showRecording(Measurement.recordingFile(w.currentSession, 1))
                  return false // drawn by the next poll
              } },
            { name: "recording-replay", main: true, width: 1440, height: 960,
              prepare: w => { w.createResearch(1); w.replayPopup.open() } },
            // A trial run far from the initial run's speed: refused, then kept as doubtful.
            { name: "refused-run", main: true, width: 1440, height: 960,
              prepare: w => { measure(w, 1, 3, 4); w.currentSession.setValue("step1_freq", 30) },
              ready: w => (Measurement.refusedRun.causes || []).length > 0 },
            { name: "doubtful-reading", main: true, width: 1440, height: 960,
              prepare: w => { measure(w, 1, 3, 4); w.currentSession.setValue("step1_freq", 30) },
              ready: w => {
                  if ((Measurement.refusedRun.causes || []).length > 0)
                      Measurement.keepRefusedRun()
                  return w.currentSession.values.step3_doubtful !== undefined
              } }
        ]
        queue = all.filter(s => only.length === 0 || only.indexOf(s.name) >= 0)
        next()
    }
}
