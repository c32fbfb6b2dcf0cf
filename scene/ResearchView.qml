pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "Workflow.js" as Workflow
import "Labels.js" as Labels
import "Toolkit.js" as Toolkit
import "PlotGeometry.js" as Geometry
import "Guidance.js" as Guidance
import "Format.js" as Format

// The page of one research: the rotor parameters and the steps of its method on the left, the
// current page of the guided workflow on the right. The view keeps only its position in the
// workflow; everything else is read from the research and written through its operations.
Item {
    id: view

    required property var session
    // Masses as finely as the chosen unit needs, also where the view is shown without the window.
    readonly property bool numbersFollowUnits: Format.useUnits(Units)

    readonly property var values: session ? session.values : ({})
    readonly property int mode: session ? session.mode : 0
    readonly property bool busy: !session || session.busy

    property int pageIndex: 0
    // A research balanced by stored coefficients has no trial runs.
    readonly property bool trimBalancing: values["flag_trim_balancing"] === true
    // The multi-plane method's layout, chosen on the start page; plain values, so that the pages
    // built from it are rebuilt only when it changes.
    readonly property bool multiPlane: mode === WorkflowTable.MultiPlane
    readonly property int planes: multiPlane ? Number(values["start_planes"]) || 0 : 0
    // The speeds a multi-plane run reads one at a time.
    readonly property int runSpeeds: multiPlane ? Number(values["start_speeds"]) || 1 : 1
    readonly property int points: multiPlane ? Number(values["start_points"]) || 0 : 0
    readonly property int speeds: multiPlane ? Number(values["start_speeds"]) || 0 : 0
    readonly property bool trialLeftOn: multiPlane && values["flag_trial_left_on"] === true
    readonly property var layout: ({ planes: planes, points: points, speeds: speeds, trialLeftOn: trialLeftOn })
    readonly property var pages: Workflow.pagesOf(mode, trimBalancing, layout)
    readonly property var page: pages[pageIndex] || ({ title: "", fields: [], keys: [], next: -1 })
    readonly property var steps: Workflow.navigation(pages)
    readonly property int currentStep: Workflow.stepIndexOf(steps, pageIndex)
    readonly property var currentStepEntry: steps[currentStep] || ({ title: "", index: 0, pages: [] })
    // A field that holds text it cannot take keeps the calculation from running on the value
    // stored before.
    readonly property bool inputsValid: !!session && Workflow.inputsValid(values, page) && !fieldFaults
    // The binding follows every field's fault and every change of the view's item tree.
    readonly property bool fieldFaults: hasFaultyField(view)

    // Plain flags, so that the field lists built from them are not rebuilt on every value change.
    readonly property bool knownCoefficients: values["flag_input_dci_values"] === true
    readonly property bool drilling: !multiPlane && values["flag_correction_drilling"] === true
    readonly property bool measurementEnabled: Measurement.deviceState === DeviceState.Ready && !busy
    // In the window's units and angle convention, as the fields beside it.
    readonly property var runGuidance: Guidance.runGuide(mode, page.operation || 0, shownValues,
        units.revision >= 0 ? { mass: units.unitOf("step2_input_mass"), length: units.unitOf("start_radius_weigth") } : {},
        angle => units.shownAngle(angle),
        units.revision >= 0 ? Toolkit.shownMountingPlans(mode, values, units) : ({}),
        { steps: trimLoop.steps, previous: (trimLoop.state.previous || []).map(w => trimLoop.shownWeight(w)),
          drillFurther: drilling ? (trimLoop.state.previousFurther || []).map(w => Toolkit.drillingText(values, units, Tools, w.mass, w.angle)) : [] },
        units.revision >= 0 ? Toolkit.drillingPlans(mode, values, units, Tools) : ({}))
    // The operator may fold the rotor parameters away to give the page more room.
    property bool sideCollapsed: false
    readonly property bool low: height < 640
    // The recording of the page's measured run, when it has one.
    readonly property string recordingValue: (page.operation || 0) > 0 ? String(values["step" + page.operation + "_recording"] || "") : ""

    // The operator asks to see the signals of a recording (an absolute path).
    signal recordingRequested(string file)
    // The values in the units and angle convention of the window (Units), and their
    // captions with those units.
    readonly property var units: Units
    readonly property var shownValues: units.revision >= 0 ? units.displayValues(values) : values
    function caption(key, compact) {
        return units.caption(Labels.label(key, compact, view.mode), key)
    }
    // The report page shows its summary instead of result lines.
    readonly property var resultLines: page.report || multiPlaneSolutionPage ? [] : Workflow.resultLines(shownValues, page, mode, caption)
    // The multi-plane solution's data page shows its tables instead of result lines.
    readonly property bool multiPlaneSolutionPage: multiPlane && !page.caption && page.step === 2 * planes + 2
    // Trial masses are read in the research's own units (grams, millimetres, rpm).
    // Captions in the mass unit shown: read again when the units change.
    readonly property var forceNotes: units.revision >= 0 ? Workflow.trialForceNotes(values, page, mode, caption) : []
    // Results that a recalculation after a change could not renew.
    readonly property string staleReason: session && session.staleReason !== undefined ? session.staleReason : ""

    // Controls that tests and the main window reach by name.
    readonly property alias titleField: titleField
    readonly property alias sourceBox: sourceBox
    readonly property alias coefficientBox: coefficientBox
    readonly property alias measureButton: measureButton
    readonly property alias doubtfulNote: doubtfulNote
    readonly property alias remeasureButton: remeasureButton
    readonly property alias signalsButton: signalsButton
    readonly property alias backButton: backButton
    readonly property alias calculateButton: calculateButton
    readonly property alias stageText: stageText
    readonly property alias progress: progress
    readonly property alias polarPlot: polarPlot
    readonly property alias spectrumPlot: spectrumPlot
    readonly property alias trialGuide: trialGuide
    readonly property alias stepButtons: stepButtons
    readonly property alias subPageButtons: subPageButtons
    readonly property alias pageFields: pageFields
    readonly property alias controlRunFields: controlRunFields
    readonly property alias coefficientFields: coefficientFields
    readonly property alias resultLineItems: resultLineItems
    readonly property alias forceNoteItems: forceNoteItems
    readonly property alias staleNotice: staleNotice
    readonly property alias machineClass: machineClass
    readonly property alias trialWarning: trialWarning
    readonly property alias toolkit: toolkit
    readonly property alias forecast: forecast
    readonly property alias verdict: verdict
    readonly property alias reportSaveButton: reportSaveButton
    readonly property alias reportPrintButton: reportPrintButton
    readonly property alias reportDialog: reportDialog
    readonly property alias runGuide: runGuide
    readonly property alias reportSummary: reportSummary
    readonly property alias contentFlick: contentFlick
    readonly property alias sideToggle: sideToggle
    readonly property alias layoutFields: layoutFields
    readonly property alias multiPlaneSolution: multiPlaneSolution
    readonly property alias trimLoop: trimLoop
    readonly property alias drillingBox: drillingBox
    // The trim loop goes on from the control run's page and the report's.
    readonly property int controlPageIndex: pages.findIndex(p => p.run === WorkflowTable.ControlRun && !p.caption)
    readonly property bool trimLoopPage: !page.caption && (page.run === WorkflowTable.ControlRun || !!page.report)
    readonly property alias trialLeftOnBox: trialLeftOnBox

    // Every page opens at its top; the research keeps the page for its project file.
    onPageIndexChanged: {
        contentFlick.contentY = 0
        if (session)
            session.page = pageIndex
    }

    function hasFaultyField(item) {
        if (item.fieldKey !== undefined && item.invalid === true)
            return true
        for (let i = 0; i < item.children.length; ++i) {
            if (hasFaultyField(item.children[i]))
                return true
        }
        return false
    }

    // Every numeric field of the view.
    component ViewField: NumericField {
        Layout.fillWidth: true
        session: view.session
    }

    // Enter in the last field of the page: the page's next step, as its button does.
    function enterNext() {
        if (!inputsValid || busy || !calculateButton.enabled)
            return
        const before = pageIndex
        next()
        if (pageIndex !== before)
            focusTimer.restart()
    }

    function focusFirstField() {
        const fields = []
        for (let i = 0; i < pageFields.count; ++i)
            fields.push(pageFields.itemAt(i))
        for (let i = 0; i < controlRunFields.count; ++i)
            fields.push(controlRunFields.itemAt(i))
        const first = fields.find(f => f && f.visible && f.input.enabled)
        if (first)
            first.input.forceActiveFocus(Qt.TabFocusReason)
    }

    // The page's run holds readings the operator typed (no measured extras beside them): a
    // measurement would replace them, so it asks first.
    // With `speed` (from 0, the multi-plane method's runs at several speeds): the readings of
    // that speed only, typed while the speed has no measured frequency.
    function typedReadingsOfRun(speed) {
        const operation = page.operation || 0
        if (!session || operation <= 0)
            return false
        let keys = (page.fields || []).map(f => f.key).concat(Workflow.controlRunFields(mode, page))
        if (speed !== undefined && speed >= 0) {
            const suffix = speed > 0 ? "_s" + (speed + 1) : ""
            if (typeof values["step" + operation + "_freq" + suffix] === "number")
                return false
            keys = keys.filter(key => speed > 0 ? key.endsWith(suffix) : !/_s\d$/.test(key))
        } else if (session.runMeasured(operation)) {
            return false
        }
        return keys.some(key => typeof values[key] === "number")
    }

    // The speed of the run the dialog asks about, -1 every speed.
    property int pendingSpeed: -1

    function requestMeasurement(speed) {
        if (!session)
            return
        pendingSpeed = speed === undefined ? -1 : speed
        if (typedReadingsOfRun(speed))
            measureOverTypedDialog.open()
        else
            measureRun()
    }

    function measureRun() {
        if (pendingSpeed >= 0)
            session.measureAtSpeed(page.operation, pendingSpeed)
        else
            session.measure(page.operation)
    }

    function go(index) {
        if (index >= 0 && index < pages.length)
            pageIndex = index
    }

    function previousStep() {
        go(Workflow.previousPage(mode, steps, pageIndex))
    }

    // Calculates the page's step and moves on when it succeeds; a report page reached this
    // way, or calculated on, marks the research completed.
    function next() {
        if (!session)
            return
        const current = page
        if (session.calculate(Workflow.calculationStep(current)) && current.next >= 0)
            go(current.next)
        if (page.report)
            session.setValue("flag_completed_research", true)
    }

    // The combo box and the check box stay usable while the research is busy, when it refuses
    // edits; they always show what the research holds.
    function syncControls() {
        // A sensor type set up at point A decides the chain; the research's own choice otherwise.
        const chain = Measurement.deviceSetup.chainSign()
        const code = chain >= 0 ? chain : values["start_vibr_sign"]
        sourceBox.currentIndex = code === 1 ? 0 : code === 2 ? 2 : 1
        coefficientBox.checked = values["flag_input_dci_values"] === true
        drillingBox.checked = values["flag_correction_drilling"] === true
    }

    // The report dialog suggests the project's name for the file.
    function saveReport() {
        reportDialog.open()
        reportDialog.fileNameField.text = (session ? session.title : "") + ".pdf"
    }

    onValuesChanged: syncControls()
    // An opened project goes on at the page it was left at, or where its calculation got to.
    Component.onCompleted: {
        syncControls()
        if (session)
            go(Workflow.resumePage(pages, values, session.page))
        restoreViewState()
    }

    // What the operator set on the page beyond the research itself, for a page the window let go
    // and builds again (Main's releasePages); the research keeps the page index.
    property var restoredState: ({})
    property real _restoredContentY: 0
    function viewState() {
        return { contentY: contentFlick.contentY, sideCollapsed: sideCollapsed, wholeRange: spectrumPlot.wholeRange,
                 toolChoice: toolkit.choice, tool: toolkit.tool, toolComputed: toolkit.result !== null }
    }
    function restoreViewState() {
        const state = restoredState || {}
        if (state.contentY === undefined)
            return
        sideCollapsed = state.sideCollapsed
        spectrumPlot.wholeRange = state.wholeRange
        toolkit.choice = state.toolChoice
        toolkit.tool = state.tool
        if (state.toolComputed)
            toolkit.compute()
        // Scrolled back once the page's content has laid itself out.
        _restoredContentY = state.contentY
        scrollBack()
    }
    function scrollBack() {
        if (_restoredContentY <= 0)
            return
        const reach = Math.max(0, contentFlick.contentHeight - contentFlick.height)
        contentFlick.contentY = Math.min(_restoredContentY, reach)
        if (reach >= _restoredContentY)
            _restoredContentY = 0
    }
    Connections {
        target: contentFlick
        enabled: view._restoredContentY > 0
        function onContentHeightChanged() { view.scrollBack() }
        function onHeightChanged() { view.scrollBack() }
    }
    // A field holds typed text the research has not taken (unfinished or faulty): the page is
    // kept so that the text is not lost.
    function holdsEdits() {
        return hasEditedField(view)
    }
    function hasEditedField(item) {
        if (item.fieldKey !== undefined && item._edited === true)
            return true
        for (let i = 0; i < item.children.length; ++i) {
            if (hasEditedField(item.children[i]))
                return true
        }
        return false
    }

    // The new page's fields exist once its repeaters have followed the page.
    Timer {
        id: focusTimer
        interval: 0
        onTriggered: view.focusFirstField()
    }

    ConfirmDialog {
        id: measureOverTypedDialog
        objectName: "measureOverTypedDialog"
        title: qsTr("Заменить введённые значения?")
        text: qsTr("Значения этого пуска введены вручную. Измерение заменит их показаниями прибора.")
        acceptText: qsTr("Измерить и заменить")
        rejectText: qsTr("Оставить введённые")
        onAccepted: {
            if (view.session)
                view.measureRun()
        }
    }
    readonly property alias measureOverTypedDialog: measureOverTypedDialog

    JobDetailsDialog {
        id: jobDetailsDialog
        session: view.session
    }
    readonly property alias jobDetailsDialog: jobDetailsDialog

    ProjectFileDialog {
        id: reportDialog
        title: qsTr("Сохранить отчёт")
        saveMode: true
        defaultSuffix: "pdf"
        nameFilters: [qsTr("Отчёты PDF (*.pdf)")]
        onAccepted: Reports.save(view.session, selectedFile)
    }
    // Plots take the width of the page and as much of its height as shows them whole.
    readonly property int plotHeight: Math.max(240, Math.min(contentFlick.width * 0.8, contentFlick.height - 50))

    implicitWidth: 1280
    implicitHeight: 900

    RowLayout {
        anchors.fill: parent
        spacing: 22

        // Rotor parameters and steps.
        Rectangle {
            Layout.preferredWidth: view.sideCollapsed ? 56 : 360
            Layout.fillHeight: true
            radius: Theme.cardRadius
            color: Theme.surface
            border.color: Theme.frame

            DesignButton {
                id: sideToggle
                objectName: "sideToggle"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.topMargin: 14
                anchors.rightMargin: view.sideCollapsed ? 6 : 14
                z: 1
                text: view.sideCollapsed ? "»" : "«"
                font.pixelSize: Theme.fontBody
                implicitWidth: 44
                implicitHeight: 40
                leftPadding: 0
                rightPadding: 0
                topPadding: 0
                bottomPadding: 0
                Accessible.name: view.sideCollapsed ? qsTr("Показать параметры ротора") : qsTr("Скрыть параметры ротора")
                onClicked: view.sideCollapsed = !view.sideCollapsed
            }

            Flickable {
                id: leftFlick
                objectName: "sideFlick"
                visible: !view.sideCollapsed
                anchors.fill: parent
                anchors.topMargin: 22
                anchors.bottomMargin: 22
                clip: true
                contentWidth: width
                contentHeight: leftColumn.implicitHeight
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds
                // Always shown while there is more below, so the operator sees that it scrolls.
                ScrollBar.vertical: ScrollBar {
                    policy: leftFlick.contentHeight > leftFlick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                ColumnLayout {
                    id: leftColumn
                    x: 24
                    width: leftFlick.width - 48
                    spacing: 16

                    Label {
                        Layout.fillWidth: true
                        text: qsTr("Параметры ротора")
                        font.pixelSize: Theme.fontPanelHeading
                        font.bold: true
                        color: Theme.text
                        wrapMode: Text.WordWrap
                    }

                    DesignTextField {
                        id: titleField
                        Layout.fillWidth: true
                        text: view.session ? view.session.title : ""
                        placeholderText: qsTr("Название проекта")
                        onEditingFinished: {
                            if (view.session)
                                view.session.title = text
                        }
                    }

                    Repeater {
                        model: ["start_balancing_accuracy", "start_speed", "start_radius_weigth",
                                "start_rotor_mass", "start_tacho"]
                        ViewField {
                            required property string modelData
                            fieldKey: modelData
                        }
                    }

                    Label {
                        Layout.fillWidth: true
                        text: Measurement.deviceSetup.revision >= 0 && Measurement.deviceSetup.chainSign() >= 0
                              ? qsTr("Источник сигнала вибрации (по датчику точки A в настройках прибора)")
                              : qsTr("Источник сигнала вибрации")
                        font.pixelSize: Theme.fontBody
                        color: Theme.hintText
                        wrapMode: Text.WordWrap
                    }

                    DesignComboBox {
                        id: sourceBox
                        Layout.fillWidth: true
                        // Entry 0 is the accelerometer's chain (code 1: integrated to mm/s),
                        // entry 1 the velocity sensor's (code 0: mm/s as it comes). A sensor type
                        // set up at point A decides it when the run starts; entry 2 a displacement
                        // probe's (code 2: µm, kept as mm/s), set by the sensor only.
                        model: Measurement.deviceSetup.revision >= 0 && Measurement.deviceSetup.chainSign() === 2
                               ? [qsTr("Виброускорение"), qsTr("Виброскорость"), qsTr("Виброперемещение")]
                               : [qsTr("Виброускорение"), qsTr("Виброскорость")]
                        enabled: Measurement.deviceSetup.revision >= 0 && Measurement.deviceSetup.chainSign() < 0
                        Connections {
                            target: Measurement.deviceSetup
                            function onChanged() { view.syncControls() }
                        }
                        // A change of language is a new model, which resets the choice shown.
                        onModelChanged: view.syncControls()
                        onActivated: index => {
                            if (view.session)
                                view.session.setValue("start_vibr_sign", index === 0 ? 1 : 0)
                            view.syncControls()
                        }
                    }

                    ViewField {
                        fieldKey: "start_rms"
                    }

                    DesignCheckBox {
                        id: coefficientBox
                        Layout.fillWidth: true
                        visible: view.mode === WorkflowTable.SinglePlanePhase || view.mode === WorkflowTable.DualPlanePhase
                        text: qsTr("Использовать известные коэффициенты влияния")
                        onToggled: {
                            if (view.session)
                                view.session.setValue("flag_input_dci_values", checked)
                            view.syncControls()
                        }
                    }

                    // The multi-plane layout: planes, points, speeds and the trial weights' fate.
                    Repeater {
                        id: layoutFields
                        model: view.multiPlane ? Workflow.multiPlaneLayoutFields(view.speeds) : []
                        ViewField {
                            required property string modelData
                            fieldKey: modelData
                        }
                    }

                    Label {
                        Layout.fillWidth: true
                        visible: view.multiPlane && view.pages.length === 0
                        text: qsTr("Плоскостей 1–8, точек 1–8, скоростей 1–4, и точек × скоростей не меньше плоскостей.")
                        font.pixelSize: Theme.fontSecondary
                        color: Theme.errorText
                        wrapMode: Text.WordWrap
                    }

                    DesignCheckBox {
                        id: trialLeftOnBox
                        Layout.fillWidth: true
                        visible: view.multiPlane
                        checked: view.trialLeftOn
                        text: qsTr("Пробные грузы остаются на роторе")
                        onToggled: {
                            if (view.session)
                                view.session.setValue("flag_trial_left_on", checked)
                            checked = Qt.binding(() => view.trialLeftOn)
                        }
                    }

                    Repeater {
                        id: coefficientFields
                        model: view.knownCoefficients ? Workflow.coefficientFields(view.mode) : []
                        ViewField {
                            required property string modelData
                            fieldKey: modelData
                        }
                    }

                    // The correction made by removing mass: drilled opposite the weight's angle.
                    DesignCheckBox {
                        id: drillingBox
                        Layout.fillWidth: true
                        visible: !view.multiPlane
                        text: qsTr("Коррекция сверлением (съём массы)")
                        onToggled: {
                            if (view.session)
                                view.session.setValue("flag_correction_drilling", checked)
                            view.syncControls()
                        }
                    }

                    Repeater {
                        model: view.drilling ? ["start_drill_diameter", "start_material_density"] : []
                        ViewField {
                            required property string modelData
                            fieldKey: modelData
                        }
                    }

                    MachineClassFields {
                        id: machineClass
                        Layout.fillWidth: true
                        session: view.session
                        values: view.values
                    }

                    // Two planes: where the bearings, the centre of mass and the planes sit, which
                    // share the permissible unbalance between the planes.
                    Text {
                        Layout.fillWidth: true
                        Layout.topMargin: 9
                        visible: view.mode === 2
                        text: qsTr("Положения вдоль вала от одного его торца: по ним допустимый дисбаланс делится между плоскостями (без них — поровну)")
                        font.pixelSize: Theme.fontSecondary
                        color: Theme.mutedText
                        wrapMode: Text.WordWrap
                    }

                    // What the positions give: each plane's share, or why they give half each.
                    Text {
                        objectName: "planeShares"
                        readonly property var shares: view.mode === 2 ? Tools.planeShares(view.values) : ({})
                        Layout.fillWidth: true
                        visible: view.mode === 2 && (shares.byGeometry === true || !!shares.problem)
                        text: shares.byGeometry === true
                              ? qsTr("Допуск плоскости 1: %1 %, плоскости 2: %2 % допустимого дисбаланса")
                                .arg(Toolkit.fixed(shares.plane1 * 100, 1)).arg(Toolkit.fixed(shares.plane2 * 100, 1))
                              : qsTr("Допуск поровну: %1").arg(shares.problem || "")
                        font.pixelSize: Theme.fontSecondary
                        font.bold: true
                        color: shares.byGeometry === true ? Theme.text : Theme.failText
                        wrapMode: Text.WordWrap
                    }

                    Repeater {
                        id: geometryFields
                        model: view.mode === 2 ? ["start_bearing_a_position", "start_bearing_b_position",
                                                  "start_gravity_position", "start_plane1_position",
                                                  "start_plane2_position"] : []
                        ViewField {
                            required property string modelData
                            fieldKey: modelData
                        }
                    }

                    DesignButton {
                        objectName: "jobDetailsButton"
                        Layout.fillWidth: true
                        Layout.topMargin: 9
                        text: qsTr("Данные работы…")
                        font.pixelSize: Theme.fontSecondary
                        enabled: !!view.session
                        onClicked: jobDetailsDialog.open()
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.topMargin: 12
                        Layout.bottomMargin: 8
                        implicitHeight: 1
                        color: Theme.divider
                    }

                    Label {
                        Layout.fillWidth: true
                        text: qsTr("Ход исследования")
                        font.pixelSize: Theme.fontHeading
                        font.bold: true
                        color: Theme.text
                        wrapMode: Text.WordWrap
                    }

                    Repeater {
                        id: stepButtons
                        model: view.steps
                        DesignButton {
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            Layout.preferredHeight: Math.max(64, implicitContentHeight + 24)
                            text: modelData.title
                            font.pixelSize: Theme.fontSecondary
                            highlighted: index === view.currentStep
                            onClicked: view.go(modelData.index)
                        }
                    }
                }
            }
        }

        // The current page.
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: Theme.cardRadius
            color: Theme.surface
            border.color: Theme.frame

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: view.low ? 16 : 24
                spacing: view.low ? 10 : 18

                Label {
                    id: stageText
                    Layout.fillWidth: true
                    text: qsTr("ЭТАП %1 / %2").arg(view.currentStep + 1).arg(view.steps.length)
                    font.pixelSize: Theme.fontCaption
                    font.bold: true
                    font.letterSpacing: 1.5
                    color: Theme.accent
                }

                Label {
                    Layout.fillWidth: true
                    text: view.currentStepEntry.title
                    font.pixelSize: view.low ? 23 : 29
                    font.bold: true
                    color: Theme.text
                    wrapMode: Text.WordWrap
                }

                ProgressBar {
                    id: progress
                    Layout.fillWidth: true
                    from: 0
                    to: view.steps.length
                    value: view.currentStep + 1

                    background: Rectangle {
                        implicitHeight: 6
                        radius: 3
                        color: Theme.progressTrack
                    }
                    contentItem: Item {
                        implicitHeight: 6
                        Rectangle {
                            width: progress.visualPosition * parent.width
                            height: parent.height
                            radius: 3
                            color: Theme.accent
                        }
                    }
                }

                Flow {
                    Layout.fillWidth: true
                    visible: view.currentStepEntry.pages.length > 1
                    spacing: 8

                    Repeater {
                        id: subPageButtons
                        model: view.currentStepEntry.pages.length > 1 ? view.currentStepEntry.pages : []
                        DesignButton {
                            required property int modelData
                            required property int index
                            text: Workflow.subPageText(Toolkit.shownPage(view.pages[modelData], view.units), index)
                            highlighted: modelData === view.pageIndex
                            onClicked: view.go(modelData)
                        }
                    }
                }

                Flickable {
                    id: contentFlick
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    contentWidth: width
                    contentHeight: content.implicitHeight
                    flickableDirection: Flickable.VerticalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {
                        policy: contentFlick.contentHeight > contentFlick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                    }

                    ColumnLayout {
                        id: content
                        width: contentFlick.width - 14
                        spacing: Theme.groupSpacing

                        RunGuide {
                            id: runGuide
                            Layout.fillWidth: true
                            visible: view.runGuidance !== null && view.page.trialAngle === undefined
                            guidance: view.runGuidance
                        }

                        TrialWeightGuide {
                            id: trialGuide
                            Layout.fillWidth: true
                            visible: view.mode === WorkflowTable.SinglePlane && view.page.trialAngle !== undefined
                            angle: view.units.shownAngle(view.page.trialAngle !== undefined ? view.page.trialAngle : 0)
                            previousAngle: view.units.shownAngle((view.page.trialAngle || 0) - 120)
                            reading: Workflow.text(view.page.trialReading)
                            mass: view.shownValues["step2_input_mass"]
                            mountingRadius: view.shownValues["start_radius_weigth"]
                            massUnit: view.units.revision >= 0 ? view.units.unitOf("step2_input_mass") : ""
                            lengthUnit: view.units.revision >= 0 ? view.units.unitOf("start_radius_weigth") : ""
                            withRotation: view.units.withRotation
                        }

                        // A reading kept although the run checks refused it.
                        Rectangle {
                            id: doubtfulNote
                            readonly property int step: view.page.operation || 0
                            readonly property string causes: step > 0 && view.values["step" + step + "_doubtful"] !== undefined && view.session
                                                             ? view.session.doubtfulText(step) : ""
                            Layout.fillWidth: true
                            visible: causes.length > 0
                            implicitHeight: doubtfulLabel.implicitHeight + 16
                            color: Theme.warningBackground
                            border.color: Theme.warningFrame
                            radius: 4
                            Label {
                                id: doubtfulLabel
                                x: 10
                                y: 8
                                width: parent.width - 20
                                text: qsTr("Сомнительное измерение: сохранено несмотря на предупреждение (%1). Повторите его, когда причина устранена.").arg(doubtfulNote.causes)
                                color: Theme.warningTitle
                                font.pixelSize: Theme.fontSecondary
                                font.bold: true
                                wrapMode: Text.Wrap
                            }
                        }

                        Repeater {
                            id: pageFields
                            model: view.page.fields
                            ViewField {
                                required property var modelData
                                fieldKey: modelData.key
                                onLastFieldAccepted: view.enterNext()
                            }
                        }

                        Repeater {
                            id: controlRunFields
                            model: Workflow.controlRunFields(view.mode, view.page)
                            ViewField {
                                required property string modelData
                                fieldKey: modelData
                                onLastFieldAccepted: view.enterNext()
                            }
                        }

                        Repeater {
                            id: forceNoteItems
                            model: view.forceNotes
                            Label {
                                required property var modelData
                                Layout.fillWidth: true
                                text: modelData.text
                                font.pixelSize: Theme.fontSecondary
                                font.bold: modelData.warning
                                color: modelData.warning ? Theme.errorText : Theme.mutedText
                                wrapMode: Text.Wrap
                            }
                        }

                        Flow {
                            Layout.fillWidth: true
                            spacing: Theme.spacing

                            DesignButton {
                                id: measureButton
                                visible: (view.page.operation || 0) > 0 && view.runSpeeds <= 1
                                enabled: view.measurementEnabled
                                text: qsTr("Провести измерение")
                                onClicked: view.requestMeasurement()
                            }

                            // Several speeds: a run at each, as the machine is brought to it.
                            Repeater {
                                id: speedMeasureButtons
                                model: (view.page.operation || 0) > 0 && view.runSpeeds > 1 ? view.runSpeeds : 0
                                DesignButton {
                                    required property int index
                                    enabled: view.measurementEnabled
                                    text: qsTr("Измерить на скорости %1 (%2 об/мин)").arg(index + 1)
                                          .arg(Number(view.values[index === 0 ? "start_speed" : "start_speed_" + (index + 1)]) || "—")
                                    onClicked: view.requestMeasurement(index)
                                }
                            }

                            // Without the device: the same step again from its recorded signals.
                            DesignButton {
                                id: remeasureButton
                                visible: view.recordingValue.length > 0
                                enabled: !view.busy && !Measurement.replaying
                                text: qsTr("Измерить снова по записи")
                                onClicked: Measurement.measureFromRecording(view.session, view.page.operation)
                            }

                            DesignButton {
                                id: signalsButton
                                visible: view.recordingValue.length > 0
                                text: qsTr("Сигналы записи")
                                onClicked: view.recordingRequested(Measurement.recordingFile(view.session, view.page.operation))
                            }
                        }

                        // The inputs as they come in, before and during the page's run.
                        LiveInputView {
                            objectName: "pageLiveInput"
                            Layout.fillWidth: true
                            compact: true
                            visible: (view.page.operation || 0) > 0 && Measurement.liveInput.attached
                        }

                        PolarPlot {
                            id: polarPlot
                            Layout.fillWidth: true
                            canvasHeight: view.plotHeight
                            visible: !!view.page.graph
                            session: view.session
                            keys: Workflow.plotKeysOf(view.page)
                            values: view.shownValues
                            label: view.caption
                            mirrored: view.units.withRotation
                        }

                        SpectrumPlot {
                            id: spectrumPlot
                            Layout.fillWidth: true
                            // On the spectrum page always, on every measured page once its run
                            // has one.
                            visible: !!view.page.spectrum || ((view.page.operation || 0) > 0 && series.length > 0)
                            session: view.session
                            keys: Geometry.spectrumKeys(view.mode, view.page.operation || 0)
                            measured: !!view.session && view.session.revision >= 0 && view.session.runMeasured(view.page.operation || 0)
                            canvasHeight: Math.min(view.plotHeight, 420)
                        }

                        // The job report of the research, above its summary (the step's
                        // buttons below keep their room on a small screen).
                        RowLayout {
                            visible: !!view.page.report
                            spacing: Theme.spacing

                            DesignButton {
                                id: reportSaveButton
                                enabled: !view.busy
                                text: qsTr("Сохранить отчёт (PDF)")
                                onClicked: view.saveReport()
                            }

                            DesignButton {
                                id: reportPrintButton
                                enabled: !view.busy
                                text: qsTr("Печать")
                                onClicked: Reports.print(view.session)
                            }
                        }

                        ReportSummary {
                            id: reportSummary
                            Layout.fillWidth: true
                            visible: !!view.page.report && !view.page.graph
                            session: view.session
                        }

                        Rectangle {
                            id: staleNotice
                            Layout.fillWidth: true
                            visible: view.staleReason.length > 0 && view.resultLines.length > 0
                            implicitHeight: staleText.implicitHeight + 24
                            radius: 10
                            color: Theme.errorBackground
                            border.color: Theme.errorFrame
                            Label {
                                id: staleText
                                x: 14
                                y: 12
                                width: parent.width - 28
                                text: qsTr("Результаты не пересчитаны после изменения данных: %1 Показаны результаты прежних значений.")
                                      .arg(view.staleReason)
                                font.pixelSize: Theme.fontSecondary
                                color: Theme.errorTitle
                                wrapMode: Text.Wrap
                            }
                        }

                        TrialRunWarning {
                            id: trialWarning
                            Layout.fillWidth: true
                            session: view.session
                            values: view.values
                            step: Workflow.calculationStep(view.page)
                        }

                        ControlVerdict {
                            id: verdict
                            Layout.fillWidth: true
                            session: view.session
                            values: view.values
                            visible: available && !!view.page.report
                        }

                        Repeater {
                            id: resultLineItems
                            model: view.resultLines
                            Label {
                                id: resultLine
                                required property var modelData
                                Layout.fillWidth: true
                                // The group's caption stands above its first line.
                                topPadding: groupHeading.visible ? groupHeading.implicitHeight + 14 : 0
                                text: modelData.text + Toolkit.zoneSuffix(Tools, view.values, modelData.key)
                                font.pixelSize: Theme.fontBody
                                color: Theme.text
                                wrapMode: Text.Wrap

                                Label {
                                    id: groupHeading
                                    objectName: "resultGroup"
                                    y: 6
                                    width: resultLine.width
                                    visible: resultLine.modelData.heading.length > 0
                                    text: resultLine.modelData.heading
                                    font.pixelSize: Theme.fontSection
                                    font.bold: true
                                    color: Theme.text
                                    wrapMode: Text.Wrap
                                }
                            }
                        }

                        MultiPlaneSolution {
                            id: multiPlaneSolution
                            Layout.fillWidth: true
                            visible: view.multiPlaneSolutionPage && solved
                            session: view.session
                            stored: view.values
                            layout: view.layout
                        }

                        TrimLoopPanel {
                            id: trimLoop
                            Layout.fillWidth: true
                            session: view.session
                            values: view.values
                            visible: view.trimLoopPage && (state.available === true || steps > 0)
                            onControlPageRequested: view.go(view.controlPageIndex)
                        }

                        CorrectionForecast {
                            id: forecast
                            Layout.fillWidth: true
                            values: view.shownValues
                            keys: view.page.graph ? [] : (view.page.keys || [])
                            caption: function (key) { return view.caption(key, false) }
                        }

                        CorrectionToolkit {
                            id: toolkit
                            Layout.fillWidth: true
                            session: view.session
                            values: view.values
                            page: view.page
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacing

                    DesignButton {
                        id: backButton
                        text: qsTr("Назад")
                        enabled: view.currentStep > 0 && !view.busy
                        onClicked: view.previousStep()
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    DesignButton {
                        id: calculateButton
                        text: view.page.next >= 0 ? qsTr("Рассчитать и далее  →") : qsTr("Рассчитать")
                        enabled: view.inputsValid && !view.busy
                        onClicked: view.next()
                    }
                }
            }
        }
    }
}
