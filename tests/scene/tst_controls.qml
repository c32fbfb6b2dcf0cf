import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtTest
import "qrc:/qml"

TestCase {
    id: testCase
    name: "StyledControls"
    width: 800
    height: 600
    visible: true
    when: windowShown

    Component { id: buttonComponent; DesignButton { x: 20; y: 20; text: "Подключить" } }
    Component { id: otherButton; DesignButton { x: 300; y: 20; text: "Другая" } }
    Component { id: checkComponent; DesignCheckBox { x: 20; y: 100; text: "Внешние скрипты измерений" } }
    Component { id: comboComponent; DesignComboBox { x: 20; y: 200; width: 400 } }
    Component { id: fieldComponent; DesignTextField { x: 20; y: 300 } }
    Component { id: lockedGroup; Item { width: 600; height: 500; enabled: false } }
    Component { id: menuItemComponent; DesignMenuItem { width: 400; text: "Одна плоскость без фазы" } }
    Component {
        id: dialogComponent
        DesignDialog { title: "Ошибка"; width: 560; Text { text: "тело" } }
    }

    function color(c) { return String(c) }

    function test_buttonColours_data() {
        // enabled, hovered, pressed, focused
        return [
            { tag: "disabled light", state: [false, true, true, true], dark: false, border: Theme.frame, text: Theme.faintText },
            { tag: "disabled dark", state: [false, false, false, false], dark: true, border: Theme.headerDisabledFrame, text: Theme.headerDisabledText },
            { tag: "hovered light", state: [true, true, false, false], dark: false, border: Theme.accent, text: Theme.accentText },
            { tag: "pressed dark", state: [true, false, true, true], dark: true, border: Theme.headerAccent, text: Theme.headerAccent },
            { tag: "focused light", state: [true, false, false, true], dark: false, border: Theme.accent, text: Theme.accentText },
            { tag: "focused dark", state: [true, false, false, true], dark: true, border: Theme.headerAccent, text: Theme.headerButtonText },
            { tag: "rest light", state: [true, false, false, false], dark: false, border: Theme.buttonFrame, text: Theme.accentText },
            { tag: "rest dark", state: [true, false, false, false], dark: true, border: Theme.headerButtonFrame, text: Theme.headerButtonText }
        ]
    }

    function test_buttonColours(data) {
        const button = createTemporaryObject(buttonComponent, testCase)
        const s = data.state
        const colours = button.colorsFor(s[0], s[1], s[2], s[3], data.dark)
        compare(color(colours.border), color(data.border))
        compare(color(colours.text), color(data.text))
    }

    function test_buttonGeometry() {
        const button = createTemporaryObject(buttonComponent, testCase)
        compare(button.implicitHeight, 48)
        compare(button.font.pixelSize, 18)
        compare([button.leftPadding, button.rightPadding, button.topPadding, button.bottomPadding], [18, 18, 12, 12])
        compare(button.background.radius, 12)
        compare(color(button.background.color), color(Qt.rgba(0, 0, 0, 0)))
        button.text = "ОК"
        compare(button.implicitWidth, 110)
        button.text = "Очень длинная надпись на кнопке"
        compare(button.implicitWidth, button.contentItem.implicitWidth + 36)
        verify(button.implicitWidth > 110)
    }

    function test_buttonStatesAsShown() {
        const button = createTemporaryObject(buttonComponent, testCase)
        const other = createTemporaryObject(otherButton, testCase)
        button.hoverEnabled = true // hover effects are off on the offscreen platform
        const bg = button.background
        const label = button.contentItem
        tryCompare(bg.border, "color", Theme.buttonFrame)
        compare(bg.border.width, 1)
        verify(!label.font.underline)

        mouseMove(button, button.width / 2, button.height / 2)
        // Colours change gradually, not at once.
        verify(!Qt.colorEqual(bg.border.color, Theme.accent))
        tryCompare(bg.border, "color", Theme.accent)
        mouseMove(testCase, 700, 500)
        tryCompare(bg.border, "color", Theme.buttonFrame)

        // Keyboard focus: thicker border and underlined text; a mouse click gives neither.
        button.forceActiveFocus(Qt.TabFocusReason)
        compare(bg.border.width, 2)
        verify(label.font.underline)
        keyClick(Qt.Key_Tab)
        verify(other.activeFocus)
        compare(bg.border.width, 1)
        mouseClick(button)
        verify(button.activeFocus)
        verify(!label.font.underline)

        button.highlighted = true
        verify(label.font.bold)
        button.darkSurface = true
        tryCompare(label, "color", Theme.headerButtonText)
        button.enabled = false
        tryCompare(label, "color", Theme.headerDisabledText)
        tryCompare(bg.border, "color", Theme.headerDisabledFrame)
    }

    function test_buttonClickAndKeyboard() {
        const button = createTemporaryObject(buttonComponent, testCase)
        const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"clicked\" }", testCase)
        spy.target = button
        mouseClick(button)
        compare(spy.count, 1)
        button.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(spy.count, 2)
    }

    function test_checkBox() {
        const box = createTemporaryObject(checkComponent, testCase, { hoverEnabled: true })
        const indicator = box.indicator
        compare(box.implicitHeight, 42)
        compare(box.font.pixelSize, 19)
        compare([indicator.width, indicator.height, indicator.radius], [24, 24, 6])
        compare(indicator.y, (box.height - indicator.height) / 2)
        compare(box.contentItem.leftPadding, 36)
        compare(color(box.contentItem.color), color(Theme.text))
        compare(color(indicator.color), color(Theme.surface))
        compare(color(indicator.border.color), color(Theme.checkFrame))
        compare(indicator.children[0].visible, false)

        mouseMove(box, 10, box.height / 2)
        mouseClick(box)
        verify(box.checked)
        compare(color(indicator.color), color(Theme.accent))
        compare(color(indicator.border.color), color(Theme.accent)) // hovered
        compare(indicator.children[0].text, "✓")
        verify(indicator.children[0].visible)
        mouseMove(testCase, 700, 500)
        compare(color(indicator.border.color), color(Theme.checkFrame))
        testCase.forceActiveFocus()
        box.forceActiveFocus(Qt.TabFocusReason)
        compare(color(indicator.border.color), color(Theme.accent))
        keyClick(Qt.Key_Space)
        verify(!box.checked)
    }

    function test_checkBoxGrowsForWrappedText() {
        const box = createTemporaryObject(checkComponent, testCase, { width: 150 })
        verify(box.contentItem.lineCount > 1)
        verify(box.implicitHeight > 42)
    }

    function test_comboBox() {
        const combo = createTemporaryObject(comboComponent, testCase, { model: ["virtual-rotor", "usb-adc"] })
        compare(combo.implicitHeight, 52)
        compare(combo.font.pixelSize, 20)
        compare([combo.leftPadding, combo.rightPadding], [14, 42])
        verify(combo.enabled)
        compare(combo.contentItem.elide, Text.ElideRight)
        compare(color(combo.background.color), color(Theme.inset))
        compare(combo.background.radius, 10)
        compare(color(combo.background.border.color), color(Theme.frame))
        // The chevron sits in the middle of the right inset.
        compare(combo.indicator.width, 16)
        compare(combo.indicator.height, 10)
        compare(combo.indicator.x + 8, combo.width - 21)

        mouseClick(combo)
        const popup = combo.popup
        tryCompare(popup, "opened", true)
        compare(popup.y, combo.height + 6)
        compare(popup.width, combo.width)
        compare(popup.height, 2 * 50 + 16)
        compare(color(popup.background.color), color(Theme.surface))
        compare(color(popup.background.border.color), color(Theme.popupFrame))
        const list = popup.contentItem
        verify(list.clip)
        const entry = list.itemAtIndex(1)
        compare(entry.width, combo.width - 16)
        compare(entry.height, 50)
        keyClick(Qt.Key_Down)
        tryCompare(entry, "highlighted", true)
        compare(color(entry.contentItem.color), color(Theme.accentText))
        compare(color(entry.background.color), color(Theme.entryHighlight))
        compare(color(list.itemAtIndex(0).contentItem.color), color(Theme.text))
        keyClick(Qt.Key_Return)
        tryCompare(popup, "visible", false)
        compare(combo.currentText, "usb-adc")
    }

    ListModel {
        id: driverModel
        ListElement { name: "virtual-rotor"; path: "hw/virtual" }
        ListElement { name: "usb-adc"; path: "hw/usb" }
    }

    function test_comboBoxTextRole_data() {
        return [
            { tag: "list of objects", model: [{ name: "virtual-rotor" }, { name: "usb-adc" }] },
            { tag: "list model", model: driverModel }
        ]
    }

    function test_comboBoxTextRole(data) {
        const combo = createTemporaryObject(comboComponent, testCase, { textRole: "name", model: data.model })
        combo.popup.open()
        tryCompare(combo.popup, "opened", true)
        compare(combo.popup.contentItem.itemAtIndex(1).contentItem.text, "usb-adc")
        compare(combo.displayText, "virtual-rotor")
        combo.popup.close()
    }

    function test_comboBoxPopupHeightIsCapped() {
        const combo = createTemporaryObject(comboComponent, testCase, { model: 20 })
        combo.popup.open()
        tryCompare(combo.popup, "opened", true)
        compare(combo.popup.height, 320)
        combo.popup.close()
    }

    function test_comboBoxEmpty() {
        const combo = createTemporaryObject(comboComponent, testCase, { model: [] })
        verify(!combo.enabled)
        combo.popup.open()
        tryCompare(combo.popup, "visible", false)
        combo.model = ["virtual-rotor"]
        verify(combo.enabled)
    }

    function test_textField() {
        const field = createTemporaryObject(fieldComponent, testCase, { placeholderText: "Введите значение" })
        compare(field.implicitHeight, 52)
        compare(field.font.pixelSize, 22)
        compare([field.leftPadding, field.rightPadding, field.topPadding, field.bottomPadding], [14, 14, 10, 10])
        compare(color(field.color), color(Theme.text))
        compare(color(field.placeholderTextColor), color(Theme.faintText))
        compare(field.verticalAlignment, TextInput.AlignVCenter)
        const bg = field.background
        compare(bg.radius, 10)
        compare([color(bg.color), color(bg.border.color), bg.border.width], [color(Theme.inset), color(Theme.frame), 1])
        mouseClick(field)
        verify(field.activeFocus)
        compare([color(bg.color), color(bg.border.color), bg.border.width], [color(Theme.surface), color(Theme.accent), 2])
        keyClick(Qt.Key_4)
        keyClick(Qt.Key_2)
        compare(field.text, "42")
    }

    function test_disabledLook_data() {
        return [
            { tag: "text field", component: fieldComponent, props: { text: "1500" } },
            { tag: "check box", component: checkComponent, props: {} },
            { tag: "combo box", component: comboComponent, props: { model: ["virtual-rotor", "usb-adc"] } }
        ]
    }

    // Locked controls fade to half, whether locked themselves or by a locked container; their
    // size stays, and they take no input.
    function test_disabledLook(data) {
        const control = createTemporaryObject(data.component, testCase, data.props)
        compare(control.opacity, 1)
        const size = [control.implicitWidth, control.implicitHeight]
        control.enabled = false
        compare(control.opacity, 0.5)
        compare([control.implicitWidth, control.implicitHeight], size)
        mouseClick(control)
        verify(!control.activeFocus)
        verify(!control.checked)
        control.enabled = true
        compare(control.opacity, 1)

        const container = createTemporaryObject(lockedGroup, testCase)
        control.parent = container
        compare(control.opacity, 0.5)
        container.enabled = true
        compare(control.opacity, 1)
    }

    function test_menuItem() {
        const item = createTemporaryObject(menuItemComponent, testCase)
        compare(item.implicitHeight, 60)
        compare(item.font.pixelSize, 21)
        compare([item.leftPadding, item.rightPadding, item.topPadding, item.bottomPadding], [16, 16, 12, 12])
        compare(item.contentItem.wrapMode, Text.WordWrap)
        compare(item.contentItem.elide, Text.ElideNone)
        compare(color(item.contentItem.color), color(Theme.text))
        compare(color(item.background.color), color(Qt.rgba(0, 0, 0, 0)))
        item.highlighted = true
        compare(color(item.contentItem.color), color(Theme.accentText))
        compare(color(item.background.color), color(Theme.entryHighlight))
        compare(item.background.radius, 10)
        // A long text wraps and makes the entry taller instead of being cut.
        item.highlighted = false
        item.text = "Две плоскости с фазой, очень длинное название, которое не помещается в одну строку"
        verify(item.contentItem.lineCount > 1)
        compare(item.implicitHeight, item.contentItem.implicitHeight + 24)
    }

    function test_dialog() {
        const dialog = createTemporaryObject(dialogComponent, testCase)
        compare(dialog.padding, 28)
        compare(dialog.topPadding, 20)
        compare(dialog.font.family, "Segoe UI")
        compare(dialog.font.pixelSize, 20)
        const header = dialog.header
        compare(header.text, "Ошибка")
        compare(header.font.pixelSize, 25)
        verify(header.font.bold)
        compare(color(header.color), color(Theme.text))
        compare([header.leftPadding, header.rightPadding, header.topPadding, header.bottomPadding], [28, 28, 26, 8])
        compare(header.wrapMode, Text.WordWrap)
        compare(color(dialog.background.color), color(Theme.surface))
        compare(dialog.background.radius, 20)
        compare(color(dialog.background.border.color), color(Theme.frame))
        dialog.modal = true
        dialog.open()
        tryCompare(dialog, "opened", true)
        const overlay = dialog.T.Overlay.overlay
        let dim = null
        for (let i = 0; i < overlay.children.length; ++i) {
            if (overlay.children[i].color !== undefined && Qt.colorEqual(overlay.children[i].color, Theme.scrim))
                dim = overlay.children[i]
        }
        verify(dim, "modal overlay colour")
        dialog.close()
    }
}
