.pragma library
.import Velkord 1.0 as Velkord
.import "Format.js" as Format
.import "Uncertainty.js" as Uncertainty

// The scene's view of the workflow table (WorkflowTable, the one definition of the three
// methods): the pages of each research mode (0 one plane without phase, 1 one plane with
// phase, 2 two planes with phase), their grouping into steps, and the small rules of the
// research view that can be computed without drawing (back navigation, sub-page captions,
// result lines). Titles and captions are kept untranslated and translated when read, so a
// change of language reaches every binding that shows them.

var table = Velkord.WorkflowTable

// Amplitude readings of the four-run method, in run order.
var amplitudeReadings = ["step1_vibration_a0", "step3_vibration_a1",
                         "step4_vibration_a2", "step5_vibration_a3"]

// Page tables indexed by research mode.
var modes = [0, 1, 2].map(function (mode) { return table.pages(mode) })

// The pages of a research balanced by stored coefficients (flag_trim_balancing), by mode.
var trimModes = [0, 1, 2].map(function (mode) { return table.trimPages(mode) })

// Pages of a mode (of its one-shot form when `trim`); an unknown mode has no pages. The
// multi-plane method's pages come from its layout `layout` = {planes, points, speeds,
// trialLeftOn}; a layout out of range has none but the start page's choice.
function pagesOf(mode, trim, layout) {
    if (mode === Velkord.WorkflowTable.MultiPlane)
        return multiPlanePages(layout)
    return (trim ? trimModes[mode] : modes[mode]) || []
}

function multiPlanePages(layout) {
    var l = layout || {}
    return table.multiPlanePages(l.planes || 0, l.points || 0, l.speeds || 0, !!l.trialLeftOn)
}

// The layout of a multi-plane research from its values.
function multiPlaneLayout(values) {
    return { planes: Number(values["start_planes"]) || 0, points: Number(values["start_points"]) || 0,
             speeds: Number(values["start_speeds"]) || 0, trialLeftOn: values["flag_trial_left_on"] === true }
}

// The start page's layout fields of a multi-plane research: N, M, S and the speeds after the first.
function multiPlaneLayoutFields(speeds) {
    var keys = ["start_planes", "start_points", "start_speeds"]
    for (var s = 2; s <= Math.min(speeds, 4); ++s)
        keys.push("start_speed_" + s)
    return keys
}

// A page's title in the interface language, with its plane where it is about one.
function pageTitle(page) {
    var t = text(page.title)
    return page.plane ? t.arg(page.plane) : t
}

// A text of the workflow table in the interface language.
function text(source) {
    return source ? qsTranslate("Workflow", source) : ""
}

// Groups pages into steps by their stage number; a step's title is its pages' title. Steps keep
// the order of their first page.
function navigation(pages) {
    var steps = []
    var byStage = {}
    for (var i = 0; i < pages.length; ++i) {
        var stage = pages[i].stage
        if (!(stage in byStage)) {
            byStage[stage] = steps.length
            steps.push({ title: pageTitle(pages[i]), index: i, pages: [] })
        }
        steps[byStage[stage]].pages.push(i)
    }
    return steps
}

// Index of the first step that holds the page, 0 when none does.
function stepIndexOf(steps, pageIndex) {
    for (var i = 0; i < steps.length; ++i) {
        if (steps[i].pages.indexOf(pageIndex) >= 0)
            return i
    }
    return 0
}

// Step number that the calculation button of a page passes to the research.
function calculationStep(page) {
    return page.step !== undefined ? page.step : 1
}

// Page shown by "Назад": in mode 0 the previous page (one trial run at a time), otherwise the
// first page of the previous step; -1 when there is nowhere to go.
function previousPage(mode, steps, pageIndex) {
    if (mode === Velkord.WorkflowTable.SinglePlane && pageIndex > 0)
        return pageIndex - 1
    var current = stepIndexOf(steps, pageIndex)
    return current > 0 ? steps[current - 1].index : -1
}

// Caption of the sub-page button of `page`, the page at position `position` of its step.
function subPageText(page, position) {
    // A sub-page button of pages that a change of the layout has just rebuilt.
    if (!page)
        return ""
    if (page.trialAngle !== undefined)
        return text(page.trialReading) + " · " + page.trialAngle + "°"
    if (position === 0 || !page.caption)
        return qsTr("Данные")
    return text(page.caption)
}

// Keys of the polar plot of a page.
function plotKeysOf(page) {
    return page.plotKeys !== undefined ? page.plotKeys : (page.keys || [])
}

// The readings that may be typed by hand on the control run's page, by mode.
var _controlRunFields = [
    ["step7_vibration_result"],
    ["step5_vibration_result", "step5_phase_result"],
    ["step7_vibration_a_result", "step7_phase_a_result", "step7_vibration_b_result",
     "step7_phase_b_result"]
]

function controlRunFields(mode, page) {
    if (!page || page.run !== Velkord.WorkflowTable.ControlRun)
        return []
    // The multi-plane control run reads every point at every speed.
    if (mode === Velkord.WorkflowTable.MultiPlane)
        return page.keys || []
    return _controlRunFields[mode] || []
}

// Fields of the known influence coefficients in the left column.
function coefficientFields(mode) {
    if (mode === Velkord.WorkflowTable.SinglePlanePhase)
        return ["step4_dci", "step4_dci_phase"]
    if (mode === Velkord.WorkflowTable.DualPlanePhase)
        return ["step6_dci_a1", "step6_dci_phase_a1", "step6_dci_b1", "step6_dci_phase_b1",
                "step6_dci_a2", "step6_dci_phase_a2", "step6_dci_b2", "step6_dci_phase_b2"]
    return []
}

// True when the value is a finite number not below zero, the rule of every typed field.
function isValidInput(value) {
    return typeof value === "number" && isFinite(value) && value >= 0
}

function inputsValid(values, page) {
    var fields = (page && page.fields) || []
    for (var i = 0; i < fields.length; ++i) {
        // Optional fields are choices: none unless typed.
        if (optionalField(fields[i].key) && values[fields[i].key] === undefined)
            continue
        if (!isValidInput(values[fields[i].key]))
            return false
    }
    return true
}

// Regularisation, and where each plane takes weights (holes, stock): choices, none unless typed
// (the catalogue's optional values).
function optionalField(key) {
    return Velkord.ValueCatalogue.isOptional(String(key))
}

// Keys of the result lines: every value that is not a flag, in map order, on a report page;
// the page's keys elsewhere.
function resultKeys(values, page) {
    if (page.report) {
        return Object.keys(values).filter(function (key) {
            return key.indexOf("flag_") !== 0
        })
    }
    return page.keys || []
}

function isShownValue(value) {
    return value !== undefined && value !== null && typeof value !== "object"
}

// The groups of a result page in the order an engineer reads them.
var resultGroups = [QT_TR_NOOP("Исходные данные"), QT_TR_NOOP("Пробные грузы"), QT_TR_NOOP("Показания пусков"),
                    QT_TR_NOOP("Коэффициенты влияния"), QT_TR_NOOP("Коррекция"),
                    QT_TR_NOOP("Дисбаланс"), QT_TR_NOOP("Контрольный пуск"), QT_TR_NOOP("Прочее")]

// The group of a result key in the mode (an index into resultGroups).
function resultGroup(key, mode) {
    key = String(key)
    if (key.indexOf("start_") === 0)
        return 0
    // The trial weights: plane 1's, and in two planes plane 2's as step 4's.
    if (/^step2_(input|calc)/.test(key) || (mode === Velkord.WorkflowTable.DualPlanePhase && /^step4_input/.test(key)))
        return 1
    var rest = key.replace(/^step\d+_/, "")
    if (/(^|_)result(_|$)/.test(rest))
        return 6
    if (/^disblnc/.test(rest))
        return 5
    if (/^(blnc|input)/.test(rest))
        return 4
    if (/^(dci|da\d|db\d|calc_ok)/.test(rest))
        return 3
    if (/^(vibration|phase|rms|freq|instab|test_balance)/.test(rest))
        return 2
    return 7
}

// The result lines of a page as {key, text, group, heading}, grouped (readings, coefficients,
// correction, unbalance, control run) and in key order within a group, each with its ± where
// its uncertainty is known; `heading` is the group's caption on its first line. `label` is the
// caption function of the scene.
function resultLines(values, page, mode, label) {
    var compact = mode === Velkord.WorkflowTable.SinglePlane && !page.report
    var lines = []
    var keys = resultKeys(values, page)
    for (var i = 0; i < keys.length; ++i) {
        var value = values[keys[i]]
        if (!isShownValue(value))
            continue
        lines.push({ key: keys[i], order: i, group: resultGroup(keys[i], mode),
                     text: label(keys[i], compact, mode) + ": " + Format.valueText(keys[i], value)
                           + Uncertainty.suffix(values, keys[i]) })
    }
    lines.sort(function (a, b) { return a.group - b.group || a.order - b.order })
    var groups = {}
    for (var j = 0; j < lines.length; ++j)
        groups[lines[j].group] = true
    var several = Object.keys(groups).length > 1
    for (var k = 0; k < lines.length; ++k) {
        lines[k].heading = several && (k === 0 || lines[k - 1].group !== lines[k].group)
                ? qsTr(resultGroups[lines[k].group]) : ""
    }
    return lines
}

// The page a research opens at: the one it was left at (`page`, -1 unknown), else for a
// completed research its report page, else the first page of the last step calculated.
function resumePage(pages, values, page) {
    if (page >= 0 && page < pages.length)
        return page
    values = values || {}
    if (values.flag_completed_research === true)
        return reportPage(pages)
    var step = values.flag_calculated_step
    if (typeof step === "number" && step > 0) {
        for (var i = 0; i < pages.length; ++i) {
            if (calculationStep(pages[i]) === step && !pages[i].report)
                return i
        }
    }
    return 0
}

// First report page of a page table (the last page when there is none).
function reportPage(pages) {
    for (var i = 0; i < pages.length; ++i) {
        if (pages[i].report)
            return i
    }
    return pages.length - 1
}

var _reportHelp = QT_TR_NOOP("Сводка исследования: исходные данные, пуски, корректирующие грузы и " +
                       "контрольный пуск. Сохраните проект (Ctrl+S); Ctrl+P открывает отчёт.")

// What each step asks of the operator, by mode and step, for the help page (F1); untranslated,
// translated when read.
var _stepHelp = [
    [
        QT_TR_NOOP("Ротор без пробного груза. Запустите его на рабочей скорости и проведите " +
             "измерение или введите СКЗ вибрации А0 вручную, затем нажмите «Рассчитать и далее»."),
        QT_TR_NOOP("Рекомендуемая масса пробного груза рассчитана по массе ротора, скорости и радиусу " +
             "установки. Введите массу груза, который вы установите. Его центробежная сила не " +
             "должна превышать 10 % веса ротора."),
        QT_TR_NOOP("Три пуска с одним пробным грузом: на метке 0° (пуск А1), затем на %1° (А2) и на " +
             "%2° (А3), всегда на радиусе установки. Перед каждой перестановкой остановите ротор."),
        QT_TR_NOOP("Снимите пробный груз и установите корректирующий груз рассчитанной массы под " +
             "рассчитанным углом, отсчитывая его так же, как положения пробного груза."),
        QT_TR_NOOP("С корректирующим грузом проведите контрольное измерение: оно показывает вибрацию " +
             "после балансировки."),
        _reportHelp
    ],
    [
        QT_TR_NOOP("Ротор без пробного груза (нулевой пуск). Проведите измерение амплитуды и фазы " +
             "вибрации А0 или введите их вручную; отрицательный угол можно ввести, он будет " +
             "приведён к 0…360°."),
        QT_TR_NOOP("Выберите пробный груз: введите его массу и угол установки. Рекомендуемая масса " +
             "рассчитана по данным ротора; центробежная сила груза не должна превышать 10 % веса " +
             "ротора."),
        QT_TR_NOOP("Установите пробный груз и проведите пуск А1. Вибрация должна заметно измениться " +
             "по сравнению с нулевым пуском."),
        QT_TR_NOOP("Снимите пробный груз и установите корректирующий груз указанной массы под указанным " +
             "углом. Если установлен другой груз или под другим углом, введите фактические значения."),
        QT_TR_NOOP("С корректирующим грузом проведите контрольный пуск или введите его результат " +
             "вручную. Пропущенный контрольный пуск в отчёте не показывается."),
        _reportHelp
    ],
    [
        QT_TR_NOOP("Ротор без пробных грузов (нулевой пуск). Проведите измерение вибрации А0 и B0 " +
             "(амплитуда и фаза) или введите их вручную."),
        QT_TR_NOOP("Введите массу и угол пробного груза в плоскости 1. Его центробежная сила не должна " +
             "превышать 10 % веса ротора."),
        QT_TR_NOOP("Установите пробный груз в плоскость 1 и проведите пуск А1/B1."),
        QT_TR_NOOP("Снимите пробный груз из плоскости 1. Введите массу и угол пробного груза в " +
             "плоскости 2."),
        QT_TR_NOOP("Установите пробный груз в плоскость 2 и проведите пуск А2/B2."),
        QT_TR_NOOP("Снимите пробный груз из плоскости 2 и установите корректирующие грузы в обе " +
             "плоскости. Если установлены другие грузы, введите фактические массы и углы."),
        QT_TR_NOOP("С корректирующими грузами проведите контрольный пуск или введите его результат " +
             "вручную."),
        _reportHelp
    ]
]

// What each step of a one-shot research asks of the operator.
var _trimHelp = [
    QT_TR_NOOP("Ротор без новых грузов. Измерьте начальную вибрацию или введите её вручную. " +
         "Коррекция рассчитывается сразу по коэффициентам влияния, сохранённым в библиотеке для " +
         "этой машины, без пробных пусков."),
    QT_TR_NOOP("Установите корректирующие грузы. Рядом с каждым — его ± и ожидаемый остаток " +
         "вибрации после коррекции. Если установлены другие грузы, введите фактические массы и углы."),
    QT_TR_NOOP("С корректирующими грузами проведите контрольный пуск. Его отклик уточнит " +
         "коэффициенты в библиотеке, когда исследование будет сохранено."),
    _reportHelp
]

// What a page of the multi-plane method asks of the operator.
function multiPlaneHelp(page) {
    if (page.step === 1)
        return qsTr("Выберите число плоскостей коррекции, точек измерения и скоростей в параметрах " +
                    "ротора, затем измерьте или введите начальную вибрацию в каждой точке на каждой скорости.")
    if (page.report)
        return qsTr(_reportHelp)
    if (page.run === Velkord.WorkflowTable.TrialRun)
        return qsTr("Пуск с пробным грузом в плоскости %1: измерьте или введите вибрацию во всех точках.").arg(page.plane)
    if (page.run === Velkord.WorkflowTable.ControlRun)
        return qsTr("С корректирующими грузами во всех плоскостях проведите контрольный пуск.")
    if (page.plane)
        return qsTr("Установите пробный груз в плоскости %1 и введите его массу и угол.").arg(page.plane)
    return qsTr("Решение: корректирующие грузы по плоскостям, матрица коэффициентов влияния с её " +
                "обусловленностью и ожидаемая остаточная вибрация в каждой точке.")
}

// Help page for the page shown: { title, text }.
// `shownAngle` turns a mark stored against the rotation into the window's convention.
function helpFor(mode, pageIndex, trim, shownAngle, layout) {
    var pages = pagesOf(mode, trim, layout)
    if (pages.length === 0) {
        return {
            title: qsTr("Справка"),
            text: qsTr("Начните новое исследование (Ctrl+N) и выберите метод: одна плоскость без " +
                       "фазы (четыре пуска), одна плоскость с фазой или две плоскости с фазой. " +
                       "Открыть сохранённый проект — Ctrl+O.")
        }
    }
    var steps = navigation(pages)
    var step = stepIndexOf(steps, pageIndex)
    var help = trim ? (_trimHelp[step] ? qsTr(_trimHelp[step]) : "")
                    : mode === Velkord.WorkflowTable.MultiPlane ? multiPlaneHelp(pages[pageIndex] || {})
                    : (_stepHelp[mode][step] ? qsTr(_stepHelp[mode][step]) : "")
    // The trial-weight marks of the four-run method, in the window's convention.
    if (help.indexOf("%1") >= 0) {
        var shown = shownAngle || function (a) { return a }
        help = help.arg(shown(120)).arg(shown(240))
    }
    return {
        title: qsTr("Справка: шаг %1 из %2").arg(step + 1).arg(steps.length),
        text: steps[step].title.replace(/\n/g, " ") + "\n\n" + help
    }
}

// The trial masses of each method: the recommended one and those typed for the trial runs.
var _trialMassKeys = [
    ["step2_calc_mass", "step2_input_mass"],
    ["step2_calc_mass", "step2_input_mass"],
    ["step2_calc_mass", "step2_input_mass", "step4_input_mass"]
]
var standardGravity = 9.80665
// Above this share of the rotor's weight a trial weight's centrifugal force is a hazard.
var trialForceLimit = 0.1

// Centrifugal force in newtons of a mass in grams on a radius in millimetres at a speed in
// revolutions per minute: m·r·ω².
function centrifugalForce(massGrams, radiusMm, rpm) {
    var omega = 2 * Math.PI * rpm / 60
    return (massGrams / 1000) * (radiusMm / 1000) * omega * omega
}

function forceText(newtons) {
    if (newtons >= 1000)
        return qsTr("%1 кН").arg(Format.decimal((newtons / 1000).toFixed(2)))
    return qsTr("%1 Н").arg(Format.decimal(newtons.toFixed(newtons >= 100 ? 0 : 1)))
}

// The centrifugal force of each trial mass the page shows or asks for, beside the mass, as
// { key, text, warning }; warning when it exceeds a tenth of the rotor's weight.
function trialForceNotes(values, page, mode, label) {
    var notes = []
    var keys = (_trialMassKeys[mode] || []).filter(function (key) {
        var onPage = (page.keys || []).indexOf(key) >= 0
        for (var i = 0; i < (page.fields || []).length; ++i)
            onPage = onPage || page.fields[i].key === key
        return onPage
    })
    var r = values["start_radius_weigth"], n = values["start_speed"], rotor = values["start_rotor_mass"]
    if (!(isValidInput(r) && isValidInput(n) && isValidInput(rotor) && rotor > 0))
        return notes
    var weight = rotor * standardGravity
    for (var i = 0; i < keys.length; ++i) {
        var m = values[keys[i]]
        if (!isValidInput(m) || m === 0)
            continue
        var force = centrifugalForce(m, r, n)
        var warning = force > trialForceLimit * weight
        // The share compared, to a tenth of a percent and rounded away from the limit, so that
        // a figure just above it never reads as the limit itself.
        var tenths = 1000 * force / weight
        var share = Format.decimal(((warning ? Math.ceil(tenths) : Math.floor(tenths)) / 10).toFixed(1))
        var text = qsTr("%1: центробежная сила %2 — %3 % веса ротора (%4)")
                .arg(label(keys[i], false, mode)).arg(forceText(force)).arg(share).arg(forceText(weight))
        if (warning)
            text = qsTr("Внимание! %1. Это больше 10 % веса ротора: уменьшите массу или радиус пробного груза.").arg(text)
        notes.push({ key: keys[i], text: text, warning: warning })
    }
    return notes
}
