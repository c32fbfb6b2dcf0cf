import QtQuick
import QtTest
import Velkord

// The project file dialog on real files in the test's temporary folder, which also holds the
// settings store's folder "Velkor" (a folder with one file that is no project).
TestCase {
    id: testCase
    name: "ProjectFileDialog"
    width: 1200
    height: 900
    visible: true
    when: windowShown

    readonly property string folder: testSettingsPath
    property var dialog: null
    property int research: -1

    Component {
        id: saveComponent
        ProjectFileDialog {
            title: "Сохранить проект"
            saveMode: true
            defaultSuffix: "json"
            nameFilters: ["Проекты (*.json)"]
        }
    }
    Component {
        id: openComponent
        ProjectFileDialog {
            title: "Открыть проект"
            nameFilters: ["Проекты (*.json)", "Все файлы (*)"]
        }
    }

    SignalSpy { id: acceptedSpy; signalName: "accepted" }
    SignalSpy { id: rejectedSpy; signalName: "rejected" }

    function initTestCase() {
        research = Researches.indexOf(Researches.create(1))
        // A few projects to list, saved the way the window saves them.
        for (const name of ["dlg-b.json", "dlg-a.json", "Ротор №1.json"])
            verify(Researches.save(Researches.at(research), "file://" + folder + "/" + encodeURIComponent(name)))
    }

    function cleanupTestCase() {
        Researches.close(Researches.at(research))
    }

    function cleanup() {
        if (dialog)
            dialog.close()
        dialog = null
    }

    // Opens a dialog of the component in the test's folder and waits for its listing.
    function show(component) {
        dialog = createTemporaryObject(component, testCase, { currentFolder: "file://" + folder })
        acceptedSpy.clear()
        rejectedSpy.clear()
        acceptedSpy.target = dialog
        rejectedSpy.target = dialog
        dialog.open()
        tryCompare(dialog, "opened", true)
        tryVerify(() => entry("dlg-a.json") !== null, 3000, "the folder is listed")
        return dialog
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

    function entry(name) {
        return findName(dialog.fileList.contentItem, "fileEntry_" + name)
    }

    function listedNames() {
        const names = []
        for (let i = 0; i < dialog.folderModel.count; ++i)
            names.push(dialog.folderModel.get(i, "fileName"))
        return names
    }

    function clickButton(popup, text) {
        const button = findText(popup.footer, text)
        verify(button, "no button " + text)
        verify(button.enabled, text + " is disabled")
        mouseClick(button)
    }

    function typeName(text) {
        const field = dialog.fileNameField
        mouseClick(field)
        verify(field.activeFocus)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Delete)
        // Qt Test synthesises Latin keys only; other letters go in as an input method would.
        for (let i = 0; i < text.length; ++i) {
            if (text.charCodeAt(i) < 128)
                keyClick(text[i])
            else
                field.insert(field.cursorPosition, text[i])
        }
    }

    function test_filterPatterns_data() {
        return [
            { tag: "projects", filter: "Проекты (*.json)", patterns: ["*.json"] },
            { tag: "all files", filter: "Все файлы (*)", patterns: ["*"] },
            { tag: "two patterns", filter: "Таблицы (*.csv *.txt)", patterns: ["*.csv", "*.txt"] },
            { tag: "bracket in the name", filter: "Архив (старый) (*.bak)", patterns: ["*.bak"] },
            { tag: "bare pattern", filter: "*.json", patterns: ["*.json"] }
        ]
    }

    function test_filterPatterns(data) {
        const d = createTemporaryObject(openComponent, testCase)
        compare(d.filterPatterns(data.filter), data.patterns)
    }

    function test_defaultSuffix_data() {
        return [
            { tag: "bare name", name: "pump", result: "pump.json" },
            { tag: "with suffix", name: "pump.json", result: "pump.json" },
            { tag: "suffix in capitals", name: "PUMP.JSON", result: "PUMP.JSON" },
            { tag: "other suffix", name: "pump.bak", result: "pump.bak.json" },
            { tag: "dot in the name", name: "fan 1.5kW", result: "fan 1.5kW.json" },
            { tag: "dot in a folder only", name: "/data/v1.2/pump", result: "/data/v1.2/pump.json" },
            { tag: "hidden name", name: ".pump", result: ".pump.json" },
            { tag: "blank and Cyrillic", name: "Насос НЦ-3", result: "Насос НЦ-3.json" }
        ]
    }

    function test_defaultSuffix(data) {
        const d = createTemporaryObject(saveComponent, testCase)
        compare(d.withDefaultSuffix(data.name, "json"), data.result)
        compare(d.withDefaultSuffix(data.name, ""), data.name)
    }

    function test_paths_data() {
        return [
            { tag: "plain", folder: "/data", name: "a.json", path: "/data/a.json" },
            { tag: "up", folder: "/data/x", name: "../a.json", path: "/data/a.json" },
            { tag: "absolute", folder: "/data", name: "/tmp/./a.json", path: "/tmp/a.json" },
            { tag: "above the root", folder: "/", name: "../../a", path: "/a" },
            { tag: "sub-folder", folder: "/data", name: "b/c.json", path: "/data/b/c.json" }
        ]
    }

    function test_paths(data) {
        const d = createTemporaryObject(saveComponent, testCase)
        compare(d.resolvePath(data.folder, data.name), data.path)
        compare(d.localPath(d.localFileUrl(data.path)), data.path)
        compare(d.parentPath("/data/a.json"), "/data")
        compare(d.parentPath("/data"), "/")
        compare(d.localPath("file:///data/"), "/data")
        compare(d.localPath("qrc:/qt/qml/Velkord/Main.qml"), "")
    }

    function test_sizes() {
        const d = createTemporaryObject(saveComponent, testCase)
        compare([d.formatSize(0), d.formatSize(1023), d.formatSize(1536), d.formatSize(5 * 1024 * 1024)],
                ["0 Б", "1023 Б", "1,5 КБ", "5,0 МБ"])
    }

    function test_startsInDocumentsOrHome() {
        const d = createTemporaryObject(openComponent, testCase)
        const path = d.currentPath
        verify(path.length > 1, path)
        compare(d.localFileUrl(path), String(d.startFolder()))
    }

    // Typed names are saved with the suffix added, and the URL reaches the backend intact,
    // whatever characters the name holds.
    function test_saveTypedName_data() {
        return [
            { tag: "bare name", typed: "dlg-new", file: "dlg-new.json" },
            { tag: "own suffix", typed: "dlg-copy.json", file: "dlg-copy.json" },
            { tag: "blank, hash, percent and Cyrillic", typed: "Насос #2 100%", file: "Насос #2 100%.json" }
        ]
    }

    function test_saveTypedName(data) {
        show(saveComponent)
        typeName(data.typed)
        clickButton(dialog, "Сохранить")
        tryCompare(dialog, "visible", false)
        compare(acceptedSpy.count, 1)
        const url = dialog.selectedFile
        compare(dialog.localPath(url), folder + "/" + data.file)
        verify(Researches.save(Researches.at(research), url))
        // The file is there under exactly that name.
        tryVerify(() => dialog.folderModel.indexOf(dialog.localFileUrl(folder + "/" + data.file)) >= 0, 3000)
        // Opening it again shows the research that was saved there.
        compare(Researches.indexOf(Researches.open(url)), research)
    }

    function test_saveAcceptsOnEnterAndIgnoresAnEmptyName() {
        show(saveComponent)
        verify(!findName(dialog.footer, "fileAcceptButton").enabled)
        dialog.fileNameField.forceActiveFocus()
        keyClick(Qt.Key_Return)
        verify(dialog.visible)
        typeName("   ")
        keyClick(Qt.Key_Return)
        verify(dialog.visible)
        compare(acceptedSpy.count, 0)
        typeName("dlg-enter")
        keyClick(Qt.Key_Return)
        tryCompare(dialog, "visible", false)
        compare(dialog.localPath(dialog.selectedFile), folder + "/dlg-enter.json")
    }

    function test_overwriteAsksFirst() {
        show(saveComponent)
        // A click on a listed file takes its name.
        mouseClick(entry("dlg-a.json"))
        compare(dialog.fileNameField.text, "dlg-a.json")
        typeName("dlg-a") // the suffix makes it the existing file
        clickButton(dialog, "Сохранить")
        const confirm = dialog.overwriteDialog
        tryCompare(confirm, "opened", true)
        compare(confirm.title, "Заменить существующий файл?")
        verify(findText(confirm.contentItem, "Файл «dlg-a.json» уже есть в этой папке. Прежнее содержимое будет потеряно."))
        // Declining keeps the file dialog open for another name.
        clickButton(confirm, "Отмена")
        tryCompare(confirm, "visible", false)
        verify(dialog.visible)
        compare(acceptedSpy.count, 0)
        // Escape closes only the confirmation.
        clickButton(dialog, "Сохранить")
        tryCompare(confirm, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(confirm, "visible", false)
        verify(dialog.visible)
        clickButton(dialog, "Сохранить")
        tryCompare(confirm, "opened", true)
        clickButton(confirm, "Заменить")
        tryCompare(dialog, "visible", false)
        compare(acceptedSpy.count, 1)
        compare(dialog.localPath(dialog.selectedFile), folder + "/dlg-a.json")
    }

    // Accepting at once after a change of folder, before that folder has been read, still finds
    // the existing file rather than judging by the listing of the folder left.
    function test_overwriteAsksRightAfterAChangeOfFolder() {
        show(saveComponent)
        dialog.currentFolder = "file:///"
        tryVerify(() => listedNames().indexOf("tmp") >= 0, 3000)
        dialog.currentFolder = "file://" + folder
        dialog.fileNameField.text = "dlg-b"
        dialog.acceptInput()
        tryCompare(dialog.overwriteDialog, "opened", true)
        compare(acceptedSpy.count, 0)
        clickButton(dialog.overwriteDialog, "Отмена")
        tryCompare(dialog.overwriteDialog, "visible", false)
    }

    function test_foldersFirstAndFilters() {
        show(openComponent)
        compare(dialog.filterBox.count, 2)
        compare(dialog.filterBox.currentText, "Проекты (*.json)")
        const names = listedNames()
        compare(names[0], "Velkor") // a folder before "dlg-a.json", though it sorts after it
        verify(names.indexOf("dlg-a.json") < names.indexOf("dlg-b.json"))
        verify(names.indexOf("Ротор №1.json") > 0)
        for (const name of names)
            verify(name === "Velkor" || name.endsWith(".json"), name)
        // Rows are tall enough for the window's font and do not overlap.
        const first = entry("dlg-a.json")
        verify(first.height >= first.contentItem.implicitHeight)
        compare(first.font.pixelSize, 20)
    }

    function test_enterFoldersAndGoUp() {
        show(openComponent)
        mouseDoubleClickSequence(entry("Velkor"))
        tryCompare(dialog, "currentPath", folder + "/Velkor")
        compare(findName(dialog.contentItem, "folderPathText").text, folder + "/Velkor")
        // Only the settings file is there, and it is no project.
        tryVerify(() => dialog.folderModel.status === 1 && dialog.folderModel.count === 0, 3000)
        dialog.filterBox.currentIndex = 1
        tryVerify(() => entry("velkord_balancer.conf") !== null, 3000)
        mouseClick(findText(dialog.contentItem, "↑  Вверх"))
        tryCompare(dialog, "currentPath", folder)
        // Backspace in the list goes up as well; the root has no "up".
        dialog.currentFolder = "file:///tmp"
        dialog.fileList.forceActiveFocus()
        keyClick(Qt.Key_Backspace)
        tryCompare(dialog, "currentPath", "/")
        verify(!findName(dialog.contentItem, "folderUpButton").enabled)
    }

    function test_saveNameOfAFolderEntersIt() {
        show(saveComponent)
        typeName("Velkor")
        keyClick(Qt.Key_Return)
        tryCompare(dialog, "currentPath", folder + "/Velkor")
        verify(dialog.visible)
        compare(acceptedSpy.count, 0)
        // The settings folder is written by the program while the suite runs: its listing may
        // be read again; the operator types on once it shows.
        tryVerify(() => dialog.folderModel.status === 1 && dialog.folderModel.folder.toString().endsWith("/Velkor"), 5000)
        // A name in another folder takes the dialog there with the name kept.
        typeName("../dlg-elsewhere")
        keyClick(Qt.Key_Return)
        tryCompare(dialog, "currentPath", folder, 10000)
        compare(dialog.fileNameField.text, "dlg-elsewhere")
        // A folder that is not there is not entered.
        typeName("no-such-folder/dlg-lost")
        keyClick(Qt.Key_Return)
        tryVerify(() => findName(dialog.contentItem, "fileNameMessage").visible, 3000)
        compare(findName(dialog.contentItem, "fileNameMessage").text,
                "Папка «" + folder + "/no-such-folder» не найдена.")
        tryCompare(dialog, "currentPath", folder)
        typeName("dlg-elsewhere")
        keyClick(Qt.Key_Return)
        tryCompare(dialog, "visible", false)
        compare(dialog.localPath(dialog.selectedFile), folder + "/dlg-elsewhere.json")
    }

    function test_missingFolderLeadsBackToTheOneBefore() {
        show(saveComponent)
        dialog.enterFolder(folder + "/Velkor")
        tryVerify(() => dialog.listing.fresh && dialog.listing.lastRead.toString().endsWith("/Velkor"), 5000)
        // The folder above, and in the same turn (before its listing arrives) one that is not
        // there: the dialog goes back to the folder above, not to the last one it had read.
        dialog.enterFolder(folder)
        dialog.enterFolder(folder + "/no-such-folder")
        tryVerify(() => findName(dialog.contentItem, "fileNameMessage").visible, 3000)
        tryCompare(dialog, "currentPath", folder)
    }

    function test_saveDoubleClickTakesTheName() {
        show(saveComponent)
        mouseDoubleClickSequence(entry("dlg-b.json"))
        compare(dialog.fileNameField.text, "dlg-b.json")
        verify(dialog.visible)
        compare(acceptedSpy.count, 0)
    }

    // The path field takes a typed path: a folder is entered, a file is opened, a missing one
    // is named in a message; when saving, a typed file path gives the folder and the name.
    function typePath(text) {
        const field = findName(dialog.contentItem, "folderPathText")
        mouseClick(field)
        verify(field.activeFocus)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
        keyClick(Qt.Key_Return)
    }

    function test_typedPath() {
        show(openComponent)
        typePath(folder + "/Velkor")
        tryCompare(dialog, "currentPath", folder + "/Velkor")
        compare(findName(dialog.contentItem, "folderPathText").text, folder + "/Velkor")
        typePath("..")
        tryCompare(dialog, "currentPath", folder)
        typePath(folder + "/nothing-here.json")
        tryCompare(findName(dialog.contentItem, "fileNameMessage"), "text", "Файл «" + folder + "/nothing-here.json» не найден.")
        verify(dialog.visible)
        typePath(folder + "/Velkor/../dlg-a.json")
        tryCompare(dialog, "visible", false)
        compare(acceptedSpy.count, 1)
        compare(dialog.localPath(dialog.selectedFile), folder + "/dlg-a.json")

        show(saveComponent)
        typePath(folder + "/Velkor/typed-name.json")
        tryCompare(dialog, "currentPath", folder + "/Velkor")
        tryCompare(dialog.fileNameField, "text", "typed-name.json")
        compare(acceptedSpy.count, 0)
    }

    function test_openChoosesAnExistingFile() {
        show(openComponent)
        const accept = findName(dialog.footer, "fileAcceptButton")
        verify(!accept.enabled) // nothing chosen yet
        mouseClick(entry("Velkor"))
        verify(!accept.enabled) // a folder is not a file to open
        mouseClick(entry("Ротор №1.json"))
        verify(accept.enabled)
        clickButton(dialog, "Открыть")
        tryCompare(dialog, "visible", false)
        compare(acceptedSpy.count, 1)
        compare(dialog.localPath(dialog.selectedFile), folder + "/Ротор №1.json")
        const index = Researches.indexOf(Researches.open(dialog.selectedFile))
        verify(index >= 0)
        // The research that saved the file last is already open there: that one is shown.
        if (index !== research)
            Researches.close(Researches.at(index))
    }

    function test_openByDoubleClickAndEnter() {
        show(openComponent)
        mouseDoubleClickSequence(entry("dlg-b.json"))
        tryCompare(dialog, "visible", false)
        compare(dialog.localPath(dialog.selectedFile), folder + "/dlg-b.json")

        show(openComponent)
        mouseClick(entry("dlg-a.json"))
        keyClick(Qt.Key_Return)
        tryCompare(dialog, "visible", false)
        compare(dialog.localPath(dialog.selectedFile), folder + "/dlg-a.json")
    }

    function test_escapeCancels() {
        show(openComponent)
        mouseClick(entry("dlg-a.json"))
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false)
        compare(acceptedSpy.count, 0)
        compare(rejectedSpy.count, 1)
    }
}
