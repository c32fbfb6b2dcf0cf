import QtQuick
import QtTest

TestCase {
    id: testCase
    name: "MainWindow"
    when: windowShown

    function findText(item, text) {
        if (item.text === text)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findText(item.children[i], text)
            if (found)
                return found
        }
        return null
    }

    function test_windowAndWelcomeCard() {
        const component = Qt.createComponent("qrc:/qml/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        const window = createTemporaryObject(component, testCase)
        verify(window)
        compare(window.title, "Velkor Balancer 0.1.0-build-3")
        compare(window.width, 1440)
        compare(window.minimumWidth, 1150)
        compare(window.minimumHeight, 720)
        compare(window.selected, -1)
        verify(findText(window.contentItem, "Точная балансировка. Понятный процесс."))
        verify(findText(window.contentItem, "1 плоскость\nбез фазы"))
    }
}
