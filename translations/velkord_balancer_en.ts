<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>BalancerBackend</name>
    <message>
        <source>на диске нет места</source>
        <translation>no space left on the disk</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>превышена квота диска</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>нет прав на запись</source>
        <translation>no permission to write</translation>
    </message>
    <message>
        <source>диск доступен только для чтения</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>папка не найдена</source>
        <translation>folder not found</translation>
    </message>
    <message>
        <source>это папка, а не файл</source>
        <translation>this is a folder, not a file</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>this is not a regular file</translation>
    </message>
    <message>
        <source>файл защищён от записи</source>
        <translation>the file is write-protected</translation>
    </message>
    <message>
        <source>это файл самого проекта</source>
        <translation>this is the project file itself</translation>
    </message>
    <message>
        <source>%1 №%2</source>
        <translation>%1 No. %2</translation>
    </message>
    <message>
        <source>Остановите измерение перед закрытием.</source>
        <translation>Stop the measurement before closing.</translation>
    </message>
    <message>
        <source>Язык интерфейса не поддерживается: %1</source>
        <translation>Interface language not supported: %1</translation>
    </message>
    <message>
        <source>%1 секунды</source>
        <translation>%1 seconds</translation>
    </message>
    <message>
        <source>Дождитесь завершения текущего измерения.</source>
        <translation>Wait until the current measurement has finished.</translation>
    </message>
    <message>
        <source>Подключите прибор перед измерением.</source>
        <translation>Connect the instrument before measuring.</translation>
    </message>
    <message>
        <source>Измерение прервано прибором.</source>
        <translation>The measurement was aborted by the instrument.</translation>
    </message>
    <message>
        <source>скрипт измерения не передал результат (research_data).</source>
        <translation>the measurement script delivered no result (research_data).</translation>
    </message>
    <message>
        <source>скрипт измерения шага %1 записал значение «%2» другого шага.</source>
        <translation>the measurement script of step %1 wrote the value &quot;%2&quot; of another step.</translation>
    </message>
    <message>
        <source>значение «%1» не получено: сигнал перегружен или слишком сильный шум.</source>
        <translation>value &quot;%1&quot; not received: the signal is overloaded or too noisy.</translation>
    </message>
    <message>
        <source>Измерение не сохранено: %1</source>
        <translation>Measurement not saved: %1</translation>
    </message>
    <message>
        <source>Прибор отключён во время измерения.</source>
        <translation>The instrument was disconnected during the measurement.</translation>
    </message>
    <message>
        <source>Прибор не ответил за %1.</source>
        <translation>The instrument did not answer within %1.</translation>
    </message>
    <message>
        <source>Выберите драйвер прибора в настройках.</source>
        <translation>Select the instrument driver in the settings.</translation>
    </message>
    <message>
        <source>Не удалось сохранить проект: %1</source>
        <translation>Could not save the project: %1</translation>
    </message>
    <message>
        <source>Не удалось открыть проект: файл больше %1 МБ.</source>
        <translation>Could not open the project: the file is larger than %1 MB.</translation>
    </message>
    <message>
        <source>Не удалось открыть проект: это не обычный файл.</source>
        <translation>Could not open the project: this is not a regular file.</translation>
    </message>
    <message>
        <source>Не удалось открыть проект.</source>
        <translation>Could not open the project.</translation>
    </message>
    <message>
        <source>Неверный формат проекта.</source>
        <translation>Invalid project format.</translation>
    </message>
    <message>
        <source>Неверный формат проекта: значения вложены глубже %1 уровней.</source>
        <translation>Invalid project format: values are nested deeper than %1 levels.</translation>
    </message>
    <message>
        <source>Проект</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Не удалось записать сигналы измерения: %1. Освободите место на диске или отключите запись сигналов в настройках.</source>
        <translation>Could not record the measurement signals: %1. Free some disk space or turn signal recording off in the settings.</translation>
    </message>
    <message>
        <source>У этого измерения нет записи сигналов.</source>
        <translation>This measurement has no signal recording.</translation>
    </message>
    <message>
        <source>Запись сигналов не найдена: %1</source>
        <translation>Signal recording not found: %1</translation>
    </message>
    <message>
        <source>Файл %1 не является записью сигналов измерения.</source>
        <translation>The file %1 is not a measurement signal recording.</translation>
    </message>
    <message>
        <source>Запись сигналов %1 обрезана или повреждена.</source>
        <translation>The signal recording %1 is truncated or damaged.</translation>
    </message>
    <message>
        <source>В записи %1 меньше каналов, чем нужно для измерения (тахометр, точки A и B).</source>
        <translation>The recording %1 has fewer channels than the measurement needs (tachometer, points A and B).</translation>
    </message>
    <message>
        <source>Частота дискретизации записи %1 не подходит для скриптов измерения: нужно больше %2 Гц.</source>
        <translation>The sample rate of the recording %1 does not suit the measurement scripts: more than %2 Hz is needed.</translation>
    </message>
    <message>
        <source>Запись %1 сделана на другом шаге исследования.</source>
        <translation>The recording %1 was made at another step of the job.</translation>
    </message>
    <message>
        <source>Скрипт измерения этого шага не найден.</source>
        <translation>The measurement script of this step was not found.</translation>
    </message>
    <message>
        <source>Скрипт измерения остановился с ошибкой.</source>
        <translation>The measurement script stopped with an error.</translation>
    </message>
    <message>
        <source>Запись кончилась раньше, чем измерение было завершено.</source>
        <translation>The recording ended before the measurement was complete.</translation>
    </message>
    <message>
        <source>Скрипт измерения завершился без результата.</source>
        <translation>The measurement script finished without a result.</translation>
    </message>
    <message>
        <source>Не удалось сохранить отчёт: %1</source>
        <translation>Could not save the report: %1</translation>
    </message>
    <message>
        <source>Не удалось напечатать отчёт: %1</source>
        <translation>Could not print the report: %1</translation>
    </message>
    <message>
        <source>Не удалось сохранить таблицу пусков: %1</source>
        <translation>Could not save the run table: %1</translation>
    </message>
    <message>
        <source>%1 секунду</source>
        <translation>%1 second</translation>
    </message>
    <message>
        <source>%1 секунд</source>
        <translation>%1 seconds</translation>
    </message>
    <message>
        <source>Прибор отключён во время измерения. %1</source>
        <translation>The device was disconnected during the measurement. %1</translation>
    </message>
    <message>
        <source>Проект сохранён, но записи сигналов не скопированы рядом с ним:
%1</source>
        <translation>The project was saved, but these signal recordings were not copied next to it:
%1</translation>
    </message>
    <message>
        <source>Неопределённости %1 в файле проекта не конечные числа от 0 до %2: они не учтены (неизвестны).</source>
        <translation>The uncertainties %1 in the project file are not finite numbers from 0 to %2: they are left out (unknown).</translation>
    </message>
    <message>
        <source>Не задана скорость вращения: метод без измерения фазы измеряет вибрацию на заданной частоте вращения, тахометра у него нет. Введите скорость вращения, об/мин, в параметрах ротора.</source>
        <translation>No speed given: the method without phase measures the vibration at the speed given, it has no tachometer. Enter the speed, rpm, in the rotor parameters.</translation>
    </message>
    <message>
        <source>Прибор пока не подключён. %1</source>
        <translation>The instrument is not connected yet. %1</translation>
    </message>
    <message>
        <source>Датчики точек A и B разного вида (%1 и %2): для двух плоскостей нужны датчики одного вида. Исправьте тип датчика в настройках прибора.</source>
        <translation>The sensors at points A and B are of different kinds (%1 and %2): two planes need sensors of one kind. Correct the sensor type in the instrument settings.</translation>
    </message>
    <message>
        <source>Пуск на нескольких скоростях измеряется по одной скорости: выберите скорость, на которой машина сейчас работает.</source>
        <translation>A run at several speeds is measured one speed at a time: choose the speed the machine is running at now.</translation>
    </message>
    <message>
        <source>Не задана скорость %1, об/мин: введите её в параметрах ротора.</source>
        <translation>Speed %1, rpm, is not given: enter it in the rotor parameters.</translation>
    </message>
</context>
<context>
    <name>BalancingSession</name>
    <message>
        <source>Расчёт невозможен: %1</source>
        <translation>Calculation not possible: %1</translation>
    </message>
    <message>
        <source>Расчёт не дал числового результата (%1): проверьте введённые значения.</source>
        <translation>The calculation gave no numeric result (%1): check the values entered.</translation>
    </message>
    <message>
        <source>Расчёт не выполнен.</source>
        <translation>Calculation not done.</translation>
    </message>
    <message>
        <source>Одна плоскость без фазы</source>
        <translation>One plane without phase</translation>
    </message>
    <message>
        <source>Одна плоскость с фазой</source>
        <translation>One plane with phase</translation>
    </message>
    <message>
        <source>Две плоскости с фазой</source>
        <translation>Two planes with phase</translation>
    </message>
    <message>
        <source>Введите конечное неотрицательное число.</source>
        <translation>Enter a finite non-negative number.</translation>
    </message>
    <message>
        <source>Не задано положительное значение: %1</source>
        <translation>No positive value given: %1</translation>
    </message>
    <message>
        <source>Проверьте измерения: влияние пробного груза недостаточно.</source>
        <translation>Check the measurements: the trial weight&apos;s effect is too small.</translation>
    </message>
    <message>
        <source>Пробный груз не изменил вибрацию.</source>
        <translation>The trial weight did not change the vibration.</translation>
    </message>
    <message>
        <source>Невозможно разделить влияние плоскостей. Повторите пробные пуски.</source>
        <translation>The effects of the two planes cannot be separated. Repeat the trial runs.</translation>
    </message>
    <message>
        <source>Значение «%1» вложено глубже %2 уровней: проект не сможет его хранить.</source>
        <translation>Value &quot;%1&quot; is nested deeper than %2 levels: the project cannot store it.</translation>
    </message>
    <message>
        <source>Значение «%1» должно быть числом.</source>
        <translation>Value &quot;%1&quot; must be a number.</translation>
    </message>
    <message>
        <source>Значение «%1» вне допустимых пределов (по модулю до %2).</source>
        <translation>Value &quot;%1&quot; is out of range (magnitude up to %2).</translation>
    </message>
    <message>
        <source>Значение «%1» не может быть отрицательным.</source>
        <translation>Value &quot;%1&quot; cannot be negative.</translation>
    </message>
    <message>
        <source>Нет сохранённых коэффициентов для всех точек и плоскостей.</source>
        <translation>There are no stored coefficients for every point and plane.</translation>
    </message>
    <message>
        <source>Сохранённый коэффициент влияния равен нулю.</source>
        <translation>The stored influence coefficient is zero.</translation>
    </message>
    <message>
        <source>Неопределённость «%1» должна быть конечным числом от 0 до %2.</source>
        <translation>The uncertainty “%1” must be a finite number from 0 to %2.</translation>
    </message>
    <message>
        <source>Многоплоскостная балансировка</source>
        <translation>Multi-plane balancing</translation>
    </message>
</context>
<context>
    <name>BalancingTools</name>
    <message>
        <source>%1: нужен объект {amplitude, phase} с конечной неотрицательной амплитудой.</source>
        <translation>%1: an object {amplitude, phase} with a finite non-negative amplitude is needed.</translation>
    </message>
    <message>
        <source>%1: нужен массив чисел.</source>
        <translation>%1: an array of numbers is needed.</translation>
    </message>
    <message>
        <source>coefficients: нужен непустой массив строк (точка и скорость) из коэффициентов по плоскостям.</source>
        <translation>coefficients: a non-empty array of rows (point and speed) of coefficients per plane is needed.</translation>
    </message>
    <message>
        <source>coefficients[%1]: нужен массив коэффициентов по плоскостям.</source>
        <translation>coefficients[%1]: an array of coefficients per plane is needed.</translation>
    </message>
    <message>
        <source>method: «lsq» (наименьшие квадраты) или «minmax», а не «%1».</source>
        <translation>method: “lsq” (least squares) or “minmax”, not “%1”.</translation>
    </message>
    <message>
        <source>regularization: нужно неотрицательное число.</source>
        <translation>regularization: a non-negative number is needed.</translation>
    </message>
    <message>
        <source>holes[%1]: число отверстий от 1 до 360 или массив их углов.</source>
        <translation>holes[%1]: a number of holes from 1 to 360 or an array of their angles.</translation>
    </message>
    <message>
        <source>maxWeights: целое число грузов на плоскость от 0 до 36.</source>
        <translation>maxWeights: a whole number of weights per plane from 0 to 36.</translation>
    </message>
    <message>
        <source>objective: «largest» или «squares», а не «%1».</source>
        <translation>objective: “largest” or “squares”, not “%1”.</translation>
    </message>
    <message>
        <source>stock[%1]: не задан набор грузов плоскости %2.</source>
        <translation>stock[%1]: no stock of weights for plane %2.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Полевая балансировка роторов. Без аргументов открывает окно программы.</source>
        <translation>Field balancing of rotors. Without arguments, opens the program window.</translation>
    </message>
    <message>
        <source>Записать отчёт о балансировке проекта PROJECT в файл PDF (второй аргумент) без окна и выйти.</source>
        <translation>Write the balancing report of project PROJECT to a PDF file (the second argument) without a window, and exit.</translation>
    </message>
    <message>
        <source>Записать таблицу пусков проекта PROJECT в файл CSV (второй аргумент) без окна и выйти.</source>
        <translation>Write the run table of project PROJECT to a CSV file (the second argument) without a window, and exit.</translation>
    </message>
    <message>
        <source>Язык интерфейса на этот запуск: ru или en (без параметра — из настроек).</source>
        <translation>Interface language for this run: ru or en (without it, from the settings).</translation>
    </message>
    <message>
        <source>Документ QML, который выполнить с объектом balancer, или файл проекта (.json), который открыть; с --report и --export-csv — файл, в который записать.</source>
        <translation>A QML document to run with the balancer object, or a project file (.json) to open; with --report and --export-csv, the file to write.</translation>
    </message>
    <message>
        <source>Неизвестный язык: %1 (ru или en).</source>
        <translation>Unknown language: %1 (ru or en).</translation>
    </message>
    <message>
        <source>Укажите одну команду: --report или --export-csv.</source>
        <translation>Give one command: --report or --export-csv.</translation>
    </message>
    <message>
        <source>Укажите файл, в который записать результат.</source>
        <translation>Give the file to write the result to.</translation>
    </message>
    <message>
        <source>Единицы отчёта --report: settings — выбранные в окне программы (по умолчанию), stored — в которых хранит исследование (мм/с СКЗ, г, кг, мм, углы против вращения). CSV всегда в хранимых единицах.</source>
        <translation>Units of --report: settings — those chosen in the program window (the default), stored — those the research keeps (mm/s RMS, g, kg, mm, angles against the rotation). The CSV is always in the stored units.</translation>
    </message>
    <message>
        <source>Неизвестный выбор единиц: %1 (settings или stored).</source>
        <translation>Unknown choice of units: %1 (settings or stored).</translation>
    </message>
</context>
<context>
    <name>ConfirmDialog</name>
    <message>
        <source>Продолжить</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ControlVerdict</name>
    <message>
        <source>Остаточный дисбаланс %1 %2 при допустимом %3 %2%4 (G %5): %6, снижение на %7 %</source>
        <translation>Residual unbalance %1 %2 against a permissible %3 %2%4 (G %5): %6, reduced by %7 %</translation>
    </message>
    <message>
        <source> на плоскость</source>
        <translation> per plane</translation>
    </message>
    <message>
        <source>в допуске</source>
        <translation>within tolerance</translation>
    </message>
    <message>
        <source>вне допуска</source>
        <translation>out of tolerance</translation>
    </message>
</context>
<context>
    <name>CorrectionForecast</name>
    <message>
        <source>Коррекция ненадёжна</source>
        <translation>Correction unreliable</translation>
    </message>
</context>
<context>
    <name>CorrectionToolkit</name>
    <message>
        <source>Место %1 (%2): %3</source>
        <translation>Position %1 (%2): %3</translation>
    </message>
    <message>
        <source>Вместе: %1 под %2</source>
        <translation>Together: %1 at %2</translation>
    </message>
    <message>
        <source>Под %1: %2</source>
        <translation>At %1: %2</translation>
    </message>
    <message>
        <source>На радиусе %1 %2: %3 под %4</source>
        <translation>At radius %1 %2: %3 at %4</translation>
    </message>
    <message>
        <source>Установите %1 под %2</source>
        <translation>Fit %1 at %2</translation>
    </message>
    <message>
        <source>Остаётся %1 под %2</source>
        <translation>Remaining %1 at %2</translation>
    </message>
    <message>
        <source>Статическая часть: %1 под %2 в каждой плоскости</source>
        <translation>Static part: %1 at %2 in each plane</translation>
    </message>
    <message>
        <source>Моментная часть: %1 под %2 в плоскости 1 и под %3 в плоскости 2</source>
        <translation>Couple part: %1 at %2 in plane 1 and at %3 in plane 2</translation>
    </message>
    <message>
        <source>Инструменты коррекции</source>
        <translation>Correction tools</translation>
    </message>
    <message>
        <source>%1: %2 под %3</source>
        <translation>%1: %2 at %3</translation>
    </message>
    <message>
        <source>Рассчитать</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>Так и установить: указание контрольного пуска обновлено.</source>
        <translation>To be mounted so: the check run&apos;s instruction is updated.</translation>
    </message>
    <message>
        <source>Место %1 (%2): %3 = %4</source>
        <translation>Place %1 (%2): %3 = %4</translation>
    </message>
    <message>
        <source>Ни один из имеющихся грузов не уменьшает дисбаланс.</source>
        <translation>None of the weights at hand reduces the unbalance.</translation>
    </message>
    <message>
        <source>Точно разложить нельзя: %1. Выше — ближайшее из возможного.</source>
        <translation>No exact split: %1. Above is the closest that can be made.</translation>
    </message>
    <message>
        <source>Точно набрать из имеющихся грузов нельзя; выше — ближайшее.</source>
        <translation>The weights at hand do not make it exactly; above is the closest.</translation>
    </message>
    <message>
        <source>Имеющиеся грузы, %1: например 10; 5; 5; 2,5</source>
        <translation>Weights at hand, %1: for example 10; 5; 5; 2.5</translation>
    </message>
    <message>
        <source>Массы грузов — положительные числа через точку с запятой.</source>
        <translation>The weights&apos; masses are positive numbers separated by semicolons.</translation>
    </message>
    <message>
        <source>Имеющиеся грузы, %1 (каждая масса — один груз; через точку с запятой)</source>
        <translation>Weights at hand, %1 (each mass is one weight; separated by semicolons)</translation>
    </message>
</context>
<context>
    <name>DisplayUnits</name>
    <message>
        <source>Неизвестная единица «%1». Известны: %2.</source>
        <translation>Unknown unit &quot;%1&quot;. Known units: %2.</translation>
    </message>
</context>
<context>
    <name>Format</name>
    <message>
        <source>да</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
    <message>
        <source>,</source>
        <comment>decimal separator of sizes and forces</comment>
        <translation>.</translation>
    </message>
</context>
<context>
    <name>Guidance</name>
    <message>
        <source>г</source>
        <translation>g</translation>
    </message>
    <message>
        <source>мм</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>на отметке %1°</source>
        <translation>at the %1° mark</translation>
    </message>
    <message>
        <source>Запустите ротор на рабочей скорости и дождитесь устойчивого режима.</source>
        <translation>Run the rotor at its operating speed and wait for steady running.</translation>
    </message>
    <message>
        <source>Нажмите «Провести измерение» или введите %1 вручную.</source>
        <translation>Press &quot;Measure&quot; or type %1 by hand.</translation>
    </message>
    <message>
        <source> Радиус установки: %1 %2.</source>
        <translation> Mounting radius: %1 %2.</translation>
    </message>
    <message>
        <source>Остановите ротор.</source>
        <translation>Stop the rotor.</translation>
    </message>
    <message>
        <source>Начальный пуск без пробного груза</source>
        <translation>Initial run without a trial weight</translation>
    </message>
    <message>
        <source>Снимите с ротора все временные грузы.</source>
        <translation>Remove all temporary weights from the rotor.</translation>
    </message>
    <message>
        <source>Установите датчик вибрации в точке А.</source>
        <translation>Fit the vibration sensor at point A.</translation>
    </message>
    <message>
        <source>вибрацию А0</source>
        <translation>the vibration A0</translation>
    </message>
    <message>
        <source>Снимите пробный груз, установите корректирующий</source>
        <translation>Remove the trial weight, fit the correction weight</translation>
    </message>
    <message>
        <source>Установите корректирующий груз %1.</source>
        <translation>Fit the correction weight %1.</translation>
    </message>
    <message>
        <source>вибрацию после балансировки</source>
        <translation>the vibration after balancing</translation>
    </message>
    <message>
        <source>Проверьте датчик вибрации в точке А и метку тахометра на валу.</source>
        <translation>Check the vibration sensor at point A and the tachometer mark on the shaft.</translation>
    </message>
    <message>
        <source>вибрацию А0 и её фазу</source>
        <translation>the vibration A0 and its phase</translation>
    </message>
    <message>
        <source>Установите пробный груз</source>
        <translation>Fit the trial weight</translation>
    </message>
    <message>
        <source>Закрепите пробный груз %1.</source>
        <translation>Fix the trial weight %1.</translation>
    </message>
    <message>
        <source>вибрацию А1 и её фазу</source>
        <translation>the vibration A1 and its phase</translation>
    </message>
    <message>
        <source>Снимите пробный груз (%1).</source>
        <translation>Remove the trial weight (%1).</translation>
    </message>
    <message>
        <source>вибрацию контрольного пуска и её фазу</source>
        <translation>the check run vibration and its phase</translation>
    </message>
    <message>
        <source>Начальный пуск без пробных грузов</source>
        <translation>Initial run without trial weights</translation>
    </message>
    <message>
        <source>Снимите с ротора все временные грузы в обеих плоскостях.</source>
        <translation>Remove all temporary weights from the rotor in both planes.</translation>
    </message>
    <message>
        <source>Проверьте датчики вибрации в точках А и B и метку тахометра на валу.</source>
        <translation>Check the vibration sensors at points A and B and the tachometer mark on the shaft.</translation>
    </message>
    <message>
        <source>вибрацию А0 и B0 с фазами</source>
        <translation>the vibration A0 and B0 with phases</translation>
    </message>
    <message>
        <source>Пробный груз в плоскость 1</source>
        <translation>Trial weight in plane 1</translation>
    </message>
    <message>
        <source>Закрепите пробный груз в плоскости 1: %1.</source>
        <translation>Fix the trial weight in plane 1: %1.</translation>
    </message>
    <message>
        <source>Плоскость 2 остаётся без груза.</source>
        <translation>Plane 2 stays without a weight.</translation>
    </message>
    <message>
        <source>вибрацию А1 и B1 с фазами</source>
        <translation>the vibration A1 and B1 with phases</translation>
    </message>
    <message>
        <source>Перенесите пробный груз в плоскость 2</source>
        <translation>Move the trial weight to plane 2</translation>
    </message>
    <message>
        <source>Снимите пробный груз из плоскости 1 (%1).</source>
        <translation>Remove the trial weight from plane 1 (%1).</translation>
    </message>
    <message>
        <source>Закрепите пробный груз в плоскости 2: %1.</source>
        <translation>Fix the trial weight in plane 2: %1.</translation>
    </message>
    <message>
        <source>вибрацию А2 и B2 с фазами</source>
        <translation>the vibration A2 and B2 with phases</translation>
    </message>
    <message>
        <source>Снимите пробный груз, установите корректирующие</source>
        <translation>Remove the trial weight, fit the correction weights</translation>
    </message>
    <message>
        <source>Снимите пробный груз из плоскости 2 (%1).</source>
        <translation>Remove the trial weight from plane 2 (%1).</translation>
    </message>
    <message>
        <source>Установите корректирующий груз в плоскости 1: %1.</source>
        <translation>Fit the correction weight in plane 1: %1.</translation>
    </message>
    <message>
        <source>Установите корректирующий груз в плоскости 2: %1.</source>
        <translation>Fit the correction weight in plane 2: %1.</translation>
    </message>
    <message>
        <source>вибрацию контрольного пуска в точках А и B</source>
        <translation>the check run vibration at points A and B</translation>
    </message>
    <message>
        <source>Снимите пробный груз с отметки %1°.</source>
        <translation>Remove the trial weight from the %1° mark.</translation>
    </message>
    <message>
        <source>место %1 (%2°) — %3</source>
        <translation>place %1 (%2°) — %3</translation>
    </message>
    <message>
        <source>%1 на отметке %2°</source>
        <translation>%1 at the %2° mark</translation>
    </message>
    <message>
        <source>Установите корректирующие грузы: %1.</source>
        <translation>Mount the correction weights: %1.</translation>
    </message>
    <message>
        <source>Снимите корректирующий груз контрольного пуска %1 (%2).</source>
        <translation>Remove the correction weight of check run %1 (%2).</translation>
    </message>
    <message>
        <source>Установите вместо него: %1.</source>
        <translation>Mount instead: %1.</translation>
    </message>
    <message>
        <source>Снимите корректирующие грузы контрольного пуска %1 (плоскость 1: %2; плоскость 2: %3).</source>
        <translation>Remove the correction weights of check run %1 (plane 1: %2; plane 2: %3).</translation>
    </message>
    <message>
        <source>Установите в плоскости 1: %1.</source>
        <translation>Mount in plane 1: %1.</translation>
    </message>
    <message>
        <source>Установите в плоскости 2: %1.</source>
        <translation>Mount in plane 2: %1.</translation>
    </message>
    <message>
        <source>Доводка: контрольный пуск %1 с заменёнными грузами</source>
        <translation>Trim: check run %1 with the weights replaced</translation>
    </message>
    <message>
        <source>Снимите пробный груз, высверлите коррекцию</source>
        <translation>Remove the trial weight, drill out the correction</translation>
    </message>
    <message>
        <source>Снимите массу сверлением: %1.</source>
        <translation>Remove mass by drilling: %1.</translation>
    </message>
    <message>
        <source>Снимите массу сверлением в плоскости 1: %1.</source>
        <translation>Remove mass by drilling in plane 1: %1.</translation>
    </message>
    <message>
        <source>Снимите массу сверлением в плоскости 2: %1.</source>
        <translation>Remove mass by drilling in plane 2: %1.</translation>
    </message>
    <message>
        <source>Снимите дополнительно массу сверлением в плоскости %1: %2.</source>
        <translation>Remove more mass by drilling in plane %1: %2.</translation>
    </message>
    <message>
        <source>Снимите дополнительно массу сверлением: %1.</source>
        <translation>Remove more mass by drilling: %1.</translation>
    </message>
    <message>
        <source>Доводка: контрольный пуск %1 после дополнительного сверления</source>
        <translation>Trim: check run %1 after further drilling</translation>
    </message>
</context>
<context>
    <name>Labels</name>
    <message>
        <source>Класс точности балансировки G</source>
        <translation>Balance quality grade G</translation>
    </message>
    <message>
        <source>Допустимый остаточный дисбаланс, г·мм</source>
        <translation>Permissible residual unbalance, g·mm</translation>
    </message>
    <message>
        <source>Скорость вращения, об/мин</source>
        <translation>Rotational speed, rpm</translation>
    </message>
    <message>
        <source>Радиус установки грузов, мм</source>
        <translation>Weight mounting radius, mm</translation>
    </message>
    <message>
        <source>Масса ротора, кг</source>
        <translation>Rotor mass, kg</translation>
    </message>
    <message>
        <source>Пороговое СКЗ</source>
        <translation>RMS threshold</translation>
    </message>
    <message>
        <source>Уровень тахометра</source>
        <translation>Tachometer trigger level</translation>
    </message>
    <message>
        <source>Источник сигнала вибрации</source>
        <translation>Vibration signal source</translation>
    </message>
    <message>
        <source>Рекомендуемая масса пробного груза, г</source>
        <translation>Recommended trial weight mass, g</translation>
    </message>
    <message>
        <source>Масса пробного груза, г</source>
        <translation>Trial weight mass, g</translation>
    </message>
    <message>
        <source>Угол пробного груза, °</source>
        <translation>Trial weight angle, °</translation>
    </message>
    <message>
        <source>ДКВ, мм/с/г</source>
        <translation>Influence coefficient, mm/s/g</translation>
    </message>
    <message>
        <source>Фаза ДКВ, °</source>
        <translation>Influence coefficient phase, °</translation>
    </message>
    <message>
        <source>Число мест установки (отверстий, лопаток)</source>
        <translation>Number of mounting positions (holes, blades)</translation>
    </message>
    <message>
        <source>Угол первого места, °</source>
        <translation>Angle of the first position, °</translation>
    </message>
    <message>
        <source>Первый угол, °</source>
        <translation>First angle, °</translation>
    </message>
    <message>
        <source>Второй угол, °</source>
        <translation>Second angle, °</translation>
    </message>
    <message>
        <source>Новый радиус установки, мм</source>
        <translation>New mounting radius, mm</translation>
    </message>
    <message>
        <source>Шаг набора грузов, г</source>
        <translation>Weight increment, g</translation>
    </message>
    <message>
        <source>масса 1, г</source>
        <translation>mass 1, g</translation>
    </message>
    <message>
        <source>масса 2, г</source>
        <translation>mass 2, g</translation>
    </message>
    <message>
        <source>Вибрация</source>
        <translation>Vibration</translation>
    </message>
    <message>
        <source>Фаза, °</source>
        <translation>Phase, °</translation>
    </message>
    <message>
        <source>СКЗ</source>
        <translation>RMS</translation>
    </message>
    <message>
        <source>Дисбаланс</source>
        <translation>Unbalance</translation>
    </message>
    <message>
        <source>Коррекция</source>
        <translation>Correction</translation>
    </message>
    <message>
        <source>остаточный</source>
        <translation>residual</translation>
    </message>
    <message>
        <source>масса, г</source>
        <translation>mass, g</translation>
    </message>
    <message>
        <source>угол, °</source>
        <translation>angle, °</translation>
    </message>
    <message>
        <source>установлено</source>
        <translation>installed</translation>
    </message>
    <message>
        <source>расчёт</source>
        <translation>calculated</translation>
    </message>
    <message>
        <source>ДКВ</source>
        <translation>infl. coeff.</translation>
    </message>
    <message>
        <source>контроль</source>
        <translation>check</translation>
    </message>
    <message>
        <source>сумма</source>
        <translation>total</translation>
    </message>
    <message>
        <source>Шаг %1: </source>
        <translation>Step %1: </translation>
    </message>
    <message>
        <source>Установленная масса корректирующего груза, г</source>
        <translation>Installed correction weight mass, g</translation>
    </message>
    <message>
        <source>Угол установленного корректирующего груза, °</source>
        <translation>Installed correction weight angle, °</translation>
    </message>
    <message>
        <source>Масса корректирующего груза, г</source>
        <translation>Correction weight mass, g</translation>
    </message>
    <message>
        <source>Угол установки корректирующего груза, °</source>
        <translation>Correction weight mounting angle, °</translation>
    </message>
    <message>
        <source>Требуется балансировка</source>
        <translation>Balancing needed</translation>
    </message>
    <message>
        <source>Требуется балансировка после коррекции</source>
        <translation>Balancing needed after the correction</translation>
    </message>
    <message>
        <source>Нестабильность частоты вращения</source>
        <translation>Rotational speed instability</translation>
    </message>
    <message>
        <source>Дисбаланс до балансировки, г·мм</source>
        <translation>Unbalance before balancing, g·mm</translation>
    </message>
    <message>
        <source>Угол корректирующего груза, °</source>
        <translation>Correction weight angle, °</translation>
    </message>
    <message>
        <source>Дисбаланс (масса на радиусе установки), г</source>
        <translation>Unbalance (mass at the mounting radius), g</translation>
    </message>
    <message>
        <source>Угол дисбаланса, °</source>
        <translation>Unbalance angle, °</translation>
    </message>
    <message>
        <source>Изменение вибрации от пробного груза</source>
        <translation>Vibration change from the trial weight</translation>
    </message>
    <message>
        <source>Фаза изменения вибрации от пробного груза, °</source>
        <translation>Phase of the vibration change from the trial weight, °</translation>
    </message>
    <message>
        <source>Вибрация контрольного пуска</source>
        <translation>Check run vibration</translation>
    </message>
    <message>
        <source>Фаза контрольного пуска, °</source>
        <translation>Check run phase, °</translation>
    </message>
    <message>
        <source>Масса дополнительного корректирующего груза по контрольному пуску, г</source>
        <translation>Additional correction weight mass from the check run, g</translation>
    </message>
    <message>
        <source>Угол дополнительного корректирующего груза, °</source>
        <translation>Additional correction weight angle, °</translation>
    </message>
    <message>
        <source>Остаточный дисбаланс (масса на радиусе установки), г</source>
        <translation>Residual unbalance (mass at the mounting radius), g</translation>
    </message>
    <message>
        <source>Угол остаточного дисбаланса, °</source>
        <translation>Residual unbalance angle, °</translation>
    </message>
    <message>
        <source>Остаточный дисбаланс по контрольному пуску, г·мм</source>
        <translation>Residual unbalance from the check run, g·mm</translation>
    </message>
    <message>
        <source>Установленная масса в плоскости 1, г</source>
        <translation>Installed mass in plane 1, g</translation>
    </message>
    <message>
        <source>Угол установленного груза в плоскости 1, °</source>
        <translation>Installed weight angle in plane 1, °</translation>
    </message>
    <message>
        <source>Установленная масса в плоскости 2, г</source>
        <translation>Installed mass in plane 2, g</translation>
    </message>
    <message>
        <source>Угол установленного груза в плоскости 2, °</source>
        <translation>Installed weight angle in plane 2, °</translation>
    </message>
    <message>
        <source>Дисбаланс до балансировки в плоскости 1, г·мм</source>
        <translation>Unbalance before balancing in plane 1, g·mm</translation>
    </message>
    <message>
        <source>Дисбаланс до балансировки в плоскости 2, г·мм</source>
        <translation>Unbalance before balancing in plane 2, g·mm</translation>
    </message>
    <message>
        <source>Дисбаланс до балансировки, сумма плоскостей, г·мм</source>
        <translation>Unbalance before balancing, both planes, g·mm</translation>
    </message>
    <message>
        <source>Остаточный дисбаланс в плоскости 1 по контрольному пуску, г·мм</source>
        <translation>Residual unbalance in plane 1 from the check run, g·mm</translation>
    </message>
    <message>
        <source>Остаточный дисбаланс в плоскости 2 по контрольному пуску, г·мм</source>
        <translation>Residual unbalance in plane 2 from the check run, g·mm</translation>
    </message>
    <message>
        <source>Остаточный дисбаланс по контрольному пуску, сумма плоскостей, г·мм</source>
        <translation>Residual unbalance from the check run, both planes, g·mm</translation>
    </message>
    <message>
        <source>Дополнительный корректирующий груз в плоскости 1 по контрольному пуску, г</source>
        <translation>Additional correction weight in plane 1 from the check run, g</translation>
    </message>
    <message>
        <source>Дополнительный корректирующий груз в плоскости 2 по контрольному пуску, г</source>
        <translation>Additional correction weight in plane 2 from the check run, g</translation>
    </message>
    <message>
        <source>Вибрация контрольного пуска, точка А</source>
        <translation>Check run vibration, point A</translation>
    </message>
    <message>
        <source>Фаза контрольного пуска, точка А, °</source>
        <translation>Check run phase, point A, °</translation>
    </message>
    <message>
        <source>Вибрация контрольного пуска, точка B</source>
        <translation>Check run vibration, point B</translation>
    </message>
    <message>
        <source>Фаза контрольного пуска, точка B, °</source>
        <translation>Check run phase, point B, °</translation>
    </message>
    <message>
        <source>Масса пробного груза в плоскости 1, г</source>
        <translation>Trial weight mass in plane 1, g</translation>
    </message>
    <message>
        <source>Угол пробного груза в плоскости 1, °</source>
        <translation>Trial weight angle in plane 1, °</translation>
    </message>
    <message>
        <source>Масса пробного груза в плоскости 2, г</source>
        <translation>Trial weight mass in plane 2, g</translation>
    </message>
    <message>
        <source>Угол пробного груза в плоскости 2, °</source>
        <translation>Trial weight angle in plane 2, °</translation>
    </message>
    <message>
        <source>Дисбаланс в плоскости 1 (масса на радиусе установки), г</source>
        <translation>Unbalance in plane 1 (mass at the mounting radius), g</translation>
    </message>
    <message>
        <source>Дисбаланс в плоскости 2 (масса на радиусе установки), г</source>
        <translation>Unbalance in plane 2 (mass at the mounting radius), g</translation>
    </message>
    <message>
        <source>Угол дисбаланса в плоскости 1, °</source>
        <translation>Unbalance angle in plane 1, °</translation>
    </message>
    <message>
        <source>Угол дисбаланса в плоскости 2, °</source>
        <translation>Unbalance angle in plane 2, °</translation>
    </message>
    <message>
        <source>Корректирующий груз в плоскости 1, г</source>
        <translation>Correction weight in plane 1, g</translation>
    </message>
    <message>
        <source>Корректирующий груз в плоскости 2, г</source>
        <translation>Correction weight in plane 2, g</translation>
    </message>
    <message>
        <source>Угол корректирующего груза в плоскости 1, °</source>
        <translation>Correction weight angle in plane 1, °</translation>
    </message>
    <message>
        <source>Угол корректирующего груза в плоскости 2, °</source>
        <translation>Correction weight angle in plane 2, °</translation>
    </message>
    <message>
        <source>нестабильность частоты</source>
        <translation>speed instability</translation>
    </message>
    <message>
        <source>частота вращения, Гц</source>
        <translation>rotational speed, Hz</translation>
    </message>
    <message>
        <source>требуется балансировка</source>
        <translation>balancing needed</translation>
    </message>
    <message>
        <source>Коэффициент влияния, мм/с/г</source>
        <translation>Influence coefficient, mm/s/g</translation>
    </message>
    <message>
        <source>Фаза коэффициента влияния, °</source>
        <translation>Influence coefficient phase, °</translation>
    </message>
    <message>
        <source>коэффициент влияния</source>
        <translation>influence coefficient</translation>
    </message>
    <message>
        <source>Вибрация %1</source>
        <translation>Vibration %1</translation>
    </message>
    <message>
        <source>Фаза %1, °</source>
        <translation>Phase %1, °</translation>
    </message>
    <message>
        <source>СКЗ %1</source>
        <translation>RMS %1</translation>
    </message>
    <message>
        <source>Фаза коэффициента влияния плоскости %1 на точку %2, °</source>
        <translation>Phase of the influence coefficient of plane %1 on point %2, °</translation>
    </message>
    <message>
        <source>Коэффициент влияния плоскости %1 на точку %2</source>
        <translation>Influence coefficient of plane %1 on point %2</translation>
    </message>
    <message>
        <source>А</source>
        <comment>measuring point A</comment>
        <translation>A</translation>
    </message>
    <message>
        <source>Число обусловленности матрицы</source>
        <translation>Condition number of the matrix</translation>
    </message>
    <message>
        <source>Регуляризация α (0 — без неё)</source>
        <translation>Regularisation α (0: none)</translation>
    </message>
    <message>
        <source>Ожидаемая остаточная вибрация в точке %1%2</source>
        <translation>Expected residual vibration at point %1%2</translation>
    </message>
    <message>
        <source>Фаза ожидаемой остаточной вибрации в точке %1%2, °</source>
        <translation>Phase of the expected residual vibration at point %1%2, °</translation>
    </message>
    <message>
        <source>Угол корректирующего груза в плоскости %1, °</source>
        <translation>Correction weight angle in plane %1, °</translation>
    </message>
    <message>
        <source>Корректирующий груз в плоскости %1, г</source>
        <translation>Correction weight in plane %1, g</translation>
    </message>
    <message>
        <source>Угол пробного груза в плоскости %1, °</source>
        <translation>Trial weight angle in plane %1, °</translation>
    </message>
    <message>
        <source>Масса пробного груза в плоскости %1, г</source>
        <translation>Trial weight mass in plane %1, g</translation>
    </message>
    <message>
        <source>Фаза в точке %1 (%2%3), °</source>
        <translation>Phase at point %1 (%2%3), °</translation>
    </message>
    <message>
        <source>Вибрация в точке %1 (%2%3)</source>
        <translation>Vibration at point %1 (%2%3)</translation>
    </message>
    <message>
        <source>, скорость %1</source>
        <translation>, speed %1</translation>
    </message>
    <message>
        <source>пробный груз в плоскости %1</source>
        <translation>trial weight in plane %1</translation>
    </message>
    <message>
        <source>контрольный пуск</source>
        <translation>control run</translation>
    </message>
    <message>
        <source>нулевой пуск</source>
        <translation>initial run</translation>
    </message>
    <message>
        <source>Скорость %1, об/мин</source>
        <translation>Speed %1, rpm</translation>
    </message>
    <message>
        <source>Число скоростей S</source>
        <translation>Speeds S</translation>
    </message>
    <message>
        <source>Число точек измерения M</source>
        <translation>Measurement points M</translation>
    </message>
    <message>
        <source>Число плоскостей коррекции N</source>
        <translation>Correction planes N</translation>
    </message>
    <message>
        <source>Положение опоры A, мм</source>
        <translation>Position of bearing A, mm</translation>
    </message>
    <message>
        <source>Положение опоры B, мм</source>
        <translation>Position of bearing B, mm</translation>
    </message>
    <message>
        <source>Положение центра масс ротора, мм</source>
        <translation>Position of the rotor&apos;s centre of mass, mm</translation>
    </message>
    <message>
        <source>Положение плоскости коррекции 1, мм</source>
        <translation>Position of correction plane 1, mm</translation>
    </message>
    <message>
        <source>Положение плоскости коррекции 2, мм</source>
        <translation>Position of correction plane 2, mm</translation>
    </message>
    <message>
        <source>Диаметр сверла, мм</source>
        <translation>Drill diameter, mm</translation>
    </message>
    <message>
        <source>Плотность материала, г/см³</source>
        <translation>Material density, g/cm³</translation>
    </message>
    <message>
        <source>Наибольшая масса на одно место, г (0 — без ограничения)</source>
        <translation>Largest mass on one place, g (0: no limit)</translation>
    </message>
    <message>
        <source>Плоскость %1: число отверстий (лопаток)</source>
        <translation>Plane %1: number of holes (blades)</translation>
    </message>
    <message>
        <source>Плоскость %1: угол первого отверстия, °</source>
        <translation>Plane %1: angle of the first hole, °</translation>
    </message>
    <message>
        <source>Плоскость %1: наименьший груз набора, г</source>
        <translation>Plane %1: smallest weight of the stock, g</translation>
    </message>
    <message>
        <source>Плоскость %1: размеров грузов в наборе (1–8)</source>
        <translation>Plane %1: weight sizes in the stock (1–8)</translation>
    </message>
</context>
<context>
    <name>Library</name>
    <message>
        <source>по часовой стрелке</source>
        <translation>clockwise</translation>
    </message>
    <message>
        <source>против часовой стрелки</source>
        <translation>counter-clockwise</translation>
    </message>
    <message>
        <source>скорость %1 об/мин вне режима «%2»: %3 ± %4 об/мин</source>
        <translation>speed %1 rpm is outside the condition &quot;%2&quot;: %3 ± %4 rpm</translation>
    </message>
    <message>
        <source>нет сохранённого коэффициента: точка %1, плоскость %2</source>
        <translation>no stored coefficient: point %1, plane %2</translation>
    </message>
    <message>
        <source>коэффициенты помечены недействительными: %1</source>
        <translation>the coefficients are marked invalid: %1</translation>
    </message>
    <message>
        <source>причина не указана</source>
        <translation>no reason given</translation>
    </message>
    <message>
        <source>коэффициенты измерены при %1 об/мин, сейчас %2 об/мин (допуск ± %3)</source>
        <translation>the coefficients were measured at %1 rpm, now %2 rpm (tolerance ± %3)</translation>
    </message>
    <message>
        <source>единицы вибрации %1, коэффициенты в %2</source>
        <translation>vibration unit %1, the coefficients are in %2</translation>
    </message>
    <message>
        <source>точка %1: направление %2, коэффициенты измерены в направлении %3</source>
        <translation>point %1: direction %2, the coefficients were measured in direction %3</translation>
    </message>
    <message>
        <source>точка %1: датчик %2, коэффициенты измерены датчиком %3</source>
        <translation>point %1: sensor %2, the coefficients were measured with sensor %3</translation>
    </message>
    <message>
        <source>плоскость %1: радиус %2 мм, коэффициенты для радиуса %3 мм</source>
        <translation>plane %1: radius %2 mm, the coefficients are for radius %3 mm</translation>
    </message>
    <message>
        <source>вращение %1, коэффициенты измерены при вращении %2</source>
        <translation>rotation %1, the coefficients were measured with rotation %2</translation>
    </message>
    <message>
        <source>файл библиотеки %1</source>
        <translation>the library file %1</translation>
    </message>
    <message>
        <source>база %1 на %2:%3 (пользователь %4)</source>
        <translation>database %1 on %2:%3 (user %4)</translation>
    </message>
    <message>
        <source>База данных не вернула номер новой записи.</source>
        <translation>The database returned no key for the new record.</translation>
    </message>
    <message>
        <source>Библиотека занята другой программой (%1). Данные исследования не затронуты; повторите позже.</source>
        <translation>The library is in use by another program (%1). The job&apos;s data are untouched; try again later.</translation>
    </message>
    <message>
        <source>Файл библиотеки повреждён или не является базой данных: %1. Он оставлен как есть; исследования в своих файлах не затронуты. Восстановите библиотеку из резервной копии или укажите другой файл в настройках.</source>
        <translation>The library file is damaged or not a database: %1. It is left as it is; the jobs in their own files are untouched. Restore the library from a backup or choose another file in the settings.</translation>
    </message>
    <message>
        <source>Библиотека занята другой программой.</source>
        <translation>The library is in use by another program.</translation>
    </message>
    <message>
        <source>Нет связи с сервером библиотеки (%1): %2. Исследование сохраняется в своём файле; в библиотеку его можно внести, когда сервер снова доступен.</source>
        <translation>No connection to the library server (%1): %2. The job is kept in its own file; it can be entered into the library when the server is back.</translation>
    </message>
    <message>
        <source>Запись одновременно добавлена другой программой.</source>
        <translation>The record was added by another program at the same time.</translation>
    </message>
    <message>
        <source>Ошибка библиотеки (%1): %2</source>
        <translation>Library error (%1): %2</translation>
    </message>
    <message>
        <source>Ошибка библиотеки.</source>
        <translation>Library error.</translation>
    </message>
    <message>
        <source>Нет драйвера SQLite для Qt (пакет libqt6sql6-sqlite): библиотека недоступна.</source>
        <translation>There is no SQLite driver for Qt (package libqt6sql6-sqlite): the library is not available.</translation>
    </message>
    <message>
        <source>Не удалось открыть %1: %2</source>
        <translation>Could not open %1: %2</translation>
    </message>
    <message>
        <source>Файл библиотеки повреждён (%1): %2. Он оставлен как есть; исследования в своих файлах не затронуты. Восстановите библиотеку из резервной копии.</source>
        <translation>The library file is damaged (%1): %2. It is left as it is; the jobs in their own files are untouched. Restore the library from a backup.</translation>
    </message>
    <message>
        <source>Нет драйвера PostgreSQL для Qt (пакет libqt6sql6-psql): библиотека недоступна.</source>
        <translation>There is no PostgreSQL driver for Qt (package libqt6sql6-psql): the library is not available.</translation>
    </message>
    <message>
        <source>Сервер библиотеки отказал в доступе (%1): %2. Пароль берётся из файла паролей (~/.pgpass или указанного в настройках), не из настроек программы.</source>
        <translation>The library server refused access (%1): %2. The password is taken from the password file (~/.pgpass or the one named in the settings), not from the program&apos;s settings.</translation>
    </message>
    <message>
        <source>Нет связи с сервером библиотеки (%1): %2. Исследования сохраняются в своих файлах.</source>
        <translation>No connection to the library server (%1): %2. Jobs are kept in their own files.</translation>
    </message>
    <message>
        <source>Библиотека (%1) создана более новой версией программы (версия данных %2, эта программа знает до %3). Она не изменена; обновите программу.</source>
        <translation>The library (%1) was made by a newer version of the program (data version %2, this program knows up to %3). It is left unchanged; update the program.</translation>
    </message>
    <message>
        <source>%1 — база данных другой программы, не библиотека машин. Она не изменена.</source>
        <translation>%1 is another program&apos;s database, not a machine library. It is left unchanged.</translation>
    </message>
    <message>
        <source>В библиотеке (%1) нет версии данных. Она не изменена.</source>
        <translation>The library (%1) has no data version. It is left unchanged.</translation>
    </message>
    <message>
        <source>номинальный режим</source>
        <translation>rated condition</translation>
    </message>
    <message>
        <source>Машина не найдена в библиотеке.</source>
        <translation>The machine is not in the library.</translation>
    </message>
    <message>
        <source>Работа не найдена в библиотеке.</source>
        <translation>The job is not in the library.</translation>
    </message>
    <message>
        <source>Резервную копию библиотеки на сервере делает его администратор (pg_dump); машину с историей можно выгрузить в файл обмена.</source>
        <translation>A backup of a library on a server is made by its administrator (pg_dump); a machine with its history can be exported to an exchange file.</translation>
    </message>
    <message>
        <source>Не удалось записать копию библиотеки: %1</source>
        <translation>Could not write the library copy: %1</translation>
    </message>
    <message>
        <source>по сохранённым коэффициентам</source>
        <translation>from stored coefficients</translation>
    </message>
    <message>
        <source>две плоскости</source>
        <translation>two planes</translation>
    </message>
    <message>
        <source>одна плоскость</source>
        <translation>one plane</translation>
    </message>
    <message>
        <source>четыре пуска</source>
        <translation>four runs</translation>
    </message>
    <message>
        <source>Укажите название машины.</source>
        <translation>Give the machine a name.</translation>
    </message>
    <message>
        <source>у машины нет режима работы</source>
        <translation>the machine has no operating condition</translation>
    </message>
    <message>
        <source>Сохранённые коэффициенты не подходят: %1</source>
        <translation>The stored coefficients do not apply: %1</translation>
    </message>
    <message>
        <source>библиотека: %1, измерено %2, работ: %3</source>
        <translation>library: %1, measured %2, jobs: %3</translation>
    </message>
    <message>
        <source>Проект сохранён, в библиотеку не внесён: %1</source>
        <translation>The project is saved but not entered into the library: %1</translation>
    </message>
    <message>
        <source>Загружено: работ %1 (уже были: %2), коэффициентов новых %3, заменено %4, объединено %5.</source>
        <translation>Imported: %1 jobs (%2 already there), coefficients: %3 new, %4 replaced, %5 combined.</translation>
    </message>
    <message>
        <source>Машина добавлена. </source>
        <translation>Machine added. </translation>
    </message>
    <message>
        <source>Расхождения: </source>
        <translation>Differences: </translation>
    </message>
    <message>
        <source>Не удалось записать файл обмена %1: %2</source>
        <translation>Could not write the exchange file %1: %2</translation>
    </message>
    <message>
        <source>Это не файл обмена машины.</source>
        <translation>This is not a machine exchange file.</translation>
    </message>
    <message>
        <source>Файл обмена записан более новой версией программы (версия %1).</source>
        <translation>The exchange file was written by a newer version of the program (version %1).</translation>
    </message>
    <message>
        <source>В файле обмена нет машины.</source>
        <translation>The exchange file holds no machine.</translation>
    </message>
    <message>
        <source>машина «%1»: %2 в файле «%3», в библиотеке «%4» — оставлено как в библиотеке</source>
        <translation>machine &quot;%1&quot;: %2 in the file &quot;%3&quot;, in the library &quot;%4&quot; — kept as in the library</translation>
    </message>
    <message>
        <source>название</source>
        <translation>name</translation>
    </message>
    <message>
        <source>заводской номер</source>
        <translation>serial number</translation>
    </message>
    <message>
        <source>тип</source>
        <translation>type</translation>
    </message>
    <message>
        <source>работа от %1: в файле и в библиотеке записана по-разному — оставлена как в библиотеке</source>
        <translation>job of %1: recorded differently in the file and in the library — kept as in the library</translation>
    </message>
    <message>
        <source>коэффициент точка %1 ← плоскость %2</source>
        <translation>coefficient point %1 ← plane %2</translation>
    </message>
    <message>
        <source>%1: в одной библиотеке помечен недействительным — оставлен как в библиотеке</source>
        <translation>%1: marked invalid in one library only — kept as in the library</translation>
    </message>
    <message>
        <source>%1: в файле и в библиотеке уточнён разными работами с общими — оставлен как в библиотеке</source>
        <translation>%1: refined by different jobs with some in common in the file and in the library — kept as in the library</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл обмена %1.</source>
        <translation>Could not read the exchange file %1.</translation>
    </message>
    <message>
        <source>Файл обмена %1 повреждён: %2</source>
        <translation>The exchange file %1 is damaged: %2</translation>
    </message>
    <message>
        <source>%1: %2 → %3 мм/с (%4%5)</source>
        <translation>%1: %2 → %3 mm/s (%4%5)</translation>
    </message>
    <message>
        <source>, в допуске</source>
        <translation>, within tolerance</translation>
    </message>
    <message>
        <source>, вне допуска</source>
        <translation>, out of tolerance</translation>
    </message>
    <message>
        <source>первая работа на машине</source>
        <translation>the first job on the machine</translation>
    </message>
    <message>
        <source>зав. № %1</source>
        <translation>serial no. %1</translation>
    </message>
    <message>
        <source>вертикальное</source>
        <translation>vertical</translation>
    </message>
    <message>
        <source>горизонтальное</source>
        <translation>horizontal</translation>
    </message>
    <message>
        <source>осевое</source>
        <translation>axial</translation>
    </message>
</context>
<context>
    <name>LibraryDialog</name>
    <message>
        <source>Библиотека машин</source>
        <translation>Machine library</translation>
    </message>
    <message>
        <source>в допуске</source>
        <translation>within tolerance</translation>
    </message>
    <message>
        <source>вне допуска</source>
        <translation>out of tolerance</translation>
    </message>
    <message>
        <source>работ: %1</source>
        <translation>jobs: %1</translation>
    </message>
    <message>
        <source>зав. № %1</source>
        <translation>serial No. %1</translation>
    </message>
    <message>
        <source>%1 об/мин</source>
        <translation>%1 rpm</translation>
    </message>
    <message>
        <source>ротор %1 кг</source>
        <translation>rotor %1 kg</translation>
    </message>
    <message>
        <source>плоскостей: %1</source>
        <translation>planes: %1</translation>
    </message>
    <message>
        <source>Новое исследование</source>
        <translation>New job</translation>
    </message>
    <message>
        <source>По сохранённым коэффициентам</source>
        <translation>From stored coefficients</translation>
    </message>
    <message>
        <source>Сохранённые коэффициенты не подходят: %1</source>
        <translation>The stored coefficients do not apply: %1</translation>
    </message>
    <message>
        <source>Работы</source>
        <translation>Jobs</translation>
    </message>
    <message>
        <source>Дата</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Метод</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>До, мм/с</source>
        <translation>Before, mm/s</translation>
    </message>
    <message>
        <source>После, мм/с</source>
        <translation>After, mm/s</translation>
    </message>
    <message>
        <source>Итог</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Работ пока нет.</source>
        <translation>No jobs yet.</translation>
    </message>
    <message>
        <source>Щелчок по дате открывает исследование работы.</source>
        <translation>A click on the date opens the job&apos;s research.</translation>
    </message>
    <message>
        <source>Вибрация по работам (1x, мм/с СКЗ) и зоны ISO 20816-3</source>
        <translation>Vibration over the jobs (1x, mm/s RMS) and the ISO 20816-3 zones</translation>
    </message>
    <message>
        <source>Коэффициенты влияния</source>
        <translation>Influence coefficients</translation>
    </message>
    <message>
        <source>Точка %1 ← плоскость %2: %3 мм/с/г ± %4, %5° ± %6°; измерен %7 (%8 дн. назад), работ: %9 (%10)%11</source>
        <translation>Point %1 ← plane %2: %3 mm/s/g ± %4, %5° ± %6°; measured %7 (%8 days ago), jobs: %9 (%10)%11</translation>
    </message>
    <message>
        <source> — недействителен: %1</source>
        <translation> — invalid: %1</translation>
    </message>
    <message>
        <source>Коэффициентов пока нет: их измеряют пробные пуски первой работы.</source>
        <translation>No coefficients yet: the trial runs of the first job measure them.</translation>
    </message>
    <message>
        <source>Причина (ремонт, замена колеса…)</source>
        <translation>Reason (repair, new impeller…)</translation>
    </message>
    <message>
        <source>Пометить недействительными</source>
        <translation>Mark invalid</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Загрузить машину из файла</source>
        <translation>Import a machine from a file</translation>
    </message>
    <message>
        <source>Файлы обмена машин (*.json)</source>
        <translation>Machine exchange files (*.json)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Выгрузить машину в файл</source>
        <translation>Export the machine to a file</translation>
    </message>
    <message>
        <source>Выгружено: %1</source>
        <translation>Exported: %1</translation>
    </message>
    <message>
        <source>Новая машина…</source>
        <translation>New machine…</translation>
    </message>
    <message>
        <source>Загрузить из файла…</source>
        <translation>Import from a file…</translation>
    </message>
    <message>
        <source>Выгрузить в файл…</source>
        <translation>Export to a file…</translation>
    </message>
    <message>
        <source>Исполнитель</source>
        <translation>Engineer</translation>
    </message>
</context>
<context>
    <name>MachineClassFields</name>
    <message>
        <source>Группа машин (ISO 20816-3)</source>
        <translation>Machine group (ISO 20816-3)</translation>
    </message>
    <message>
        <source>Группа 1: свыше 300 кВт</source>
        <translation>Group 1: above 300 kW</translation>
    </message>
    <message>
        <source>Группа 2: от 15 до 300 кВт</source>
        <translation>Group 2: 15 to 300 kW</translation>
    </message>
    <message>
        <source>Фундамент</source>
        <translation>Foundation</translation>
    </message>
    <message>
        <source>Жёсткий</source>
        <translation>Rigid</translation>
    </message>
    <message>
        <source>Податливый</source>
        <translation>Flexible</translation>
    </message>
</context>
<context>
    <name>MachineDialog</name>
    <message>
        <source>Новая машина</source>
        <translation>New machine</translation>
    </message>
    <message>
        <source>Название</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Тип</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>дымосос, насос, вентилятор…</source>
        <translation>exhauster, pump, fan…</translation>
    </message>
    <message>
        <source>Заводской номер</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Скорость, об/мин</source>
        <translation>Speed, rpm</translation>
    </message>
    <message>
        <source>Допуск скорости, ± об/мин</source>
        <translation>Speed tolerance, ± rpm</translation>
    </message>
    <message>
        <source>2 % скорости</source>
        <translation>2 % of the speed</translation>
    </message>
    <message>
        <source>Масса ротора, кг</source>
        <translation>Rotor mass, kg</translation>
    </message>
    <message>
        <source>Класс точности G</source>
        <translation>Balance grade G</translation>
    </message>
    <message>
        <source>Плоскостей коррекции</source>
        <translation>Correction planes</translation>
    </message>
    <message>
        <source>Радиус установки грузов, мм</source>
        <translation>Weight mounting radius, mm</translation>
    </message>
    <message>
        <source>Вращение</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Датчики</source>
        <translation>Sensors</translation>
    </message>
    <message>
        <source>акселерометр</source>
        <translation>accelerometer</translation>
    </message>
    <message>
        <source>датчик скорости</source>
        <translation>velocity sensor</translation>
    </message>
    <message>
        <source>Направление измерения</source>
        <translation>Measuring direction</translation>
    </message>
    <message>
        <source>вертикальное</source>
        <translation>vertical</translation>
    </message>
    <message>
        <source>горизонтальное</source>
        <translation>horizontal</translation>
    </message>
    <message>
        <source>осевое</source>
        <translation>axial</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>по часовой</source>
        <translation>clockwise</translation>
    </message>
    <message>
        <source>против часовой</source>
        <translation>counter-clockwise</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Прибор готов</source>
        <translation>Instrument ready</translation>
    </message>
    <message>
        <source>Отключить</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Измерение</source>
        <translation>Measuring</translation>
    </message>
    <message>
        <source>Прибор отключён</source>
        <translation>Instrument disconnected</translation>
    </message>
    <message>
        <source>Подключить</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Единицы</source>
        <translation>Units</translation>
    </message>
    <message>
        <source>+  Новое исследование</source>
        <translation>+  New balancing job</translation>
    </message>
    <message>
        <source>Одна плоскость без фазы</source>
        <translation>One plane without phase</translation>
    </message>
    <message>
        <source>Одна плоскость с фазой</source>
        <translation>One plane with phase</translation>
    </message>
    <message>
        <source>Две плоскости с фазой</source>
        <translation>Two planes with phase</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Записи сигналов</source>
        <translation>Signal recordings</translation>
    </message>
    <message>
        <source>ИССЛЕДОВАНИЯ  /  </source>
        <translation>BALANCING JOBS  /  </translation>
    </message>
    <message>
        <source>Точная балансировка. Понятный процесс.</source>
        <translation>Precise balancing. A clear procedure.</translation>
    </message>
    <message>
        <source>Выберите метод и начните новое исследование. Все измерения и результаты будут сохранены в одном проекте.</source>
        <translation>Choose a method and start a new balancing job. All measurements and results are kept in one project.</translation>
    </message>
    <message>
        <source>1 плоскость
без фазы</source>
        <translation>1 plane
without phase</translation>
    </message>
    <message>
        <source>1 плоскость
с фазой</source>
        <translation>1 plane
with phase</translation>
    </message>
    <message>
        <source>2 плоскости
с фазой</source>
        <translation>2 planes
with phase</translation>
    </message>
    <message>
        <source>Открыть проект</source>
        <translation>Open project</translation>
    </message>
    <message>
        <source>Проекты (*.json)</source>
        <translation>Projects (*.json)</translation>
    </message>
    <message>
        <source>Все файлы (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Сохранить проект</source>
        <translation>Save project</translation>
    </message>
    <message>
        <source>Открыть запись сигналов</source>
        <translation>Open signal recording</translation>
    </message>
    <message>
        <source>Показать</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Записи сигналов (*.wav)</source>
        <translation>Signal recordings (*.wav)</translation>
    </message>
    <message>
        <source>Закрыть исследование?</source>
        <translation>Close the balancing job?</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Понятно</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Измерение по записи сигналов…</source>
        <translation>Measuring from the signal recording…</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>В исследовании «%1» есть несохранённые изменения. Сохранить их перед закрытием?</source>
        <translation>The balancing job &quot;%1&quot; has unsaved changes. Save them before closing?</translation>
    </message>
    <message>
        <source>Не сохранять</source>
        <translation>Don&apos;t save</translation>
    </message>
    <message>
        <source>Сохранить изменения перед выходом?</source>
        <translation>Save the changes before quitting?</translation>
    </message>
    <message>
        <source>Несохранённые изменения есть в исследованиях:</source>
        <translation>These balancing jobs have unsaved changes:</translation>
    </message>
    <message>
        <source>Сохранить все</source>
        <translation>Save all</translation>
    </message>
    <message>
        <source>Клавиши: Ctrl+N — новое исследование, Ctrl+O — открыть, Ctrl+S — сохранить, Ctrl+Shift+S — сохранить как, Ctrl+W — закрыть, Ctrl+P — отчёт, Tab — следующее поле, Enter — далее, F1 — эта справка.</source>
        <translation>Keys: Ctrl+N new balancing job, Ctrl+O open, Ctrl+S save, Ctrl+Shift+S save as, Ctrl+W close, Ctrl+P report, Tab next field, Enter continue, F1 this help.</translation>
    </message>
    <message>
        <source>автозапуск не удался: %1</source>
        <translation>auto-start failed: %1</translation>
    </message>
    <message>
        <source>автозапуск не удался: прибор не ответил</source>
        <translation>auto-start failed: the instrument did not answer</translation>
    </message>
    <message>
        <source>Библиотека</source>
        <translation>Library</translation>
    </message>
    <message>
        <source>Все (%1)  ▾</source>
        <translation>All (%1)  ▾</translation>
    </message>
    <message>
        <source>Список открытых исследований</source>
        <translation>List of the open balancing jobs</translation>
    </message>
    <message>
        <source>Многоплоскостная
балансировка</source>
        <translation>Multi-plane
balancing</translation>
    </message>
    <message>
        <source>Многоплоскостная балансировка</source>
        <translation>Multi-plane balancing</translation>
    </message>
</context>
<context>
    <name>MeasurementPopup</name>
    <message>
        <source>Частота вращения: измеряется…</source>
        <translation>Rotational speed: measuring…</translation>
    </message>
    <message>
        <source>Частота вращения: %1 об/мин (%2 Гц)</source>
        <translation>Rotational speed: %1 rpm (%2 Hz)</translation>
    </message>
    <message>
        <source>, по заданной скорости</source>
        <translation>, from the set speed</translation>
    </message>
    <message>
        <source>Прошло %1 с</source>
        <translation>%1 s elapsed</translation>
    </message>
    <message>
        <source>Прошло %1 с из %2 с</source>
        <translation>%1 s of %2 s elapsed</translation>
    </message>
    <message>
        <source>Точка %1: 1× — ждём первое усреднение</source>
        <translation>Point %1: 1× waiting for the first average</translation>
    </message>
    <message>
        <source>Точка %1: 1× %2 мм/с</source>
        <translation>Point %1: 1× %2 mm/s</translation>
    </message>
    <message>
        <source>Считывание данных с датчиков…</source>
        <translation>Reading data from the sensors…</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>NumericField</name>
    <message>
        <source>Сначала задайте скорость вращения</source>
        <translation>Set the rotational speed first</translation>
    </message>
    <message>
        <source>Введите значение</source>
        <translation>Enter a value</translation>
    </message>
</context>
<context>
    <name>PlotGeometry</name>
    <message>
        <source>Частота, Гц</source>
        <translation>Frequency, Hz</translation>
    </message>
    <message>
        <source>А0, без груза</source>
        <translation>A0, no weight</translation>
    </message>
    <message>
        <source>А%1, груз на %2°</source>
        <translation>A%1, weight at %2°</translation>
    </message>
    <message>
        <source>T, действие пробного груза: %1 %2 ∠ %3°</source>
        <translation>T, trial weight effect: %1 %2 ∠ %3°</translation>
    </message>
    <message>
        <source>г</source>
        <translation>g</translation>
    </message>
    <message>
        <source>мм/с</source>
        <translation>mm/s</translation>
    </message>
</context>
<context>
    <name>PolarPlot</name>
    <message>
        <source>Геометрическое построение без измерения фазы</source>
        <translation>Geometric construction without phase measurement</translation>
    </message>
    <message>
        <source>Амплитуды и векторы (0° сверху)</source>
        <translation>Amplitudes and vectors (0° at the top)</translation>
    </message>
</context>
<context>
    <name>ProjectFileDialog</name>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>%1 Б</source>
        <translation>%1 B</translation>
    </message>
    <message>
        <source>КБ</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>МБ</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>ГБ</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>Папка «%1» не найдена.</source>
        <translation>Folder &quot;%1&quot; not found.</translation>
    </message>
    <message>
        <source>Так называется папка. Введите другое имя файла.</source>
        <translation>That is the name of a folder. Enter another file name.</translation>
    </message>
    <message>
        <source>↑  Вверх</source>
        <translation>↑  Up</translation>
    </message>
    <message>
        <source>Имя</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Размер</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Изменён</source>
        <translation>Modified</translation>
    </message>
    <message>
        <source>Папка пуста</source>
        <translation>The folder is empty</translation>
    </message>
    <message>
        <source>Имя файла</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>Тип файлов</source>
        <translation>File type</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Заменить существующий файл?</source>
        <translation>Replace the existing file?</translation>
    </message>
    <message>
        <source>Файл «%1» уже есть в этой папке. Прежнее содержимое будет потеряно.</source>
        <translation>The file &quot;%1&quot; already exists in this folder. Its present contents will be lost.</translation>
    </message>
    <message>
        <source>Заменить</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Файл «%1» не найден.</source>
        <translation>File &quot;%1&quot; not found.</translation>
    </message>
    <message>
        <source>Путь к папке или файлу</source>
        <translation>Path to a folder or file</translation>
    </message>
</context>
<context>
    <name>RecordingDialog</name>
    <message>
        <source>Сигналы записи</source>
        <translation>Recorded signals</translation>
    </message>
    <message>
        <source>%1 · %2 · %3 Гц · %4 с · %5</source>
        <translation>%1 · %2 · %3 Hz · %4 s · %5</translation>
    </message>
    <message>
        <source>Окно</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>Вся запись</source>
        <translation>Whole recording</translation>
    </message>
    <message>
        <source>1 с</source>
        <translation>1 s</translation>
    </message>
    <message>
        <source>0,2 с</source>
        <translation>0.2 s</translation>
    </message>
    <message>
        <source>0,05 с</source>
        <translation>0.05 s</translation>
    </message>
    <message>
        <source>%1 – %2 с</source>
        <translation>%1 – %2 s</translation>
    </message>
    <message>
        <source>Оранжевые линии — метки тахометра (середины его импульсов); значения в единицах датчиков.</source>
        <translation>Orange lines are tachometer marks (the middles of its pulses); values in sensor units.</translation>
    </message>
    <message>
        <source>Спектр (СКЗ, окно Ханна)</source>
        <translation>Spectrum (RMS, Hann window)</translation>
    </message>
    <message>
        <source>до 100 Гц</source>
        <translation>up to 100 Hz</translation>
    </message>
    <message>
        <source>до 200 Гц</source>
        <translation>up to 200 Hz</translation>
    </message>
    <message>
        <source>до 500 Гц</source>
        <translation>up to 500 Hz</translation>
    </message>
    <message>
        <source>до 1000 Гц</source>
        <translation>up to 1000 Hz</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>RecordingStore</name>
    <message>
        <source>файл вне папки данных программы и папки проекта</source>
        <translation>the file is outside the program’s data folder and the project’s folder</translation>
    </message>
    <message>
        <source>нет описания записи (.json)</source>
        <translation>the recording’s description (.json) is missing</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>this is not a regular file</translation>
    </message>
    <message>
        <source>это не запись сигналов программы или она повреждена</source>
        <translation>this is not a signal recording of the program, or it is damaged</translation>
    </message>
    <message>
        <source>папка записей %1 — не папка, а ссылка или файл</source>
        <translation>the recordings folder %1 is a link or a file, not a folder</translation>
    </message>
    <message>
        <source>не удалось создать папку %1</source>
        <translation>could not create the folder %1</translation>
    </message>
</context>
<context>
    <name>RecordingViewer</name>
    <message>
        <source>Тахометр</source>
        <translation>Tachometer</translation>
    </message>
    <message>
        <source>Точка A</source>
        <translation>Point A</translation>
    </message>
    <message>
        <source>Точка B</source>
        <translation>Point B</translation>
    </message>
    <message>
        <source>Запись сигналов не найдена: %1</source>
        <translation>Signal recording not found: %1</translation>
    </message>
    <message>
        <source>Запись сигналов %1 обрезана или повреждена.</source>
        <translation>The signal recording %1 is truncated or damaged.</translation>
    </message>
    <message>
        <source>Файл %1 не является записью сигналов измерения.</source>
        <translation>The file %1 is not a measurement signal recording.</translation>
    </message>
    <message>
        <source>Запись сигналов %1 слишком длинная для просмотра (больше %2 млн отсчётов).</source>
        <translation>The signal recording %1 is too long to view (more than %2 million samples).</translation>
    </message>
</context>
<context>
    <name>RefusedRunDialog</name>
    <message>
        <source>Измерение не сохранено</source>
        <translation>Measurement not stored</translation>
    </message>
    <message>
        <source>Шаг %1 исследования «%2»: измерение прошло с нарушениями, его результату нельзя доверять.</source>
        <translation>Step %1 of the job “%2”: the measurement went wrong, its result cannot be trusted.</translation>
    </message>
    <message>
        <source>Сохранённое несмотря на предупреждение измерение помечается как сомнительное на странице, в отчёте и в CSV.</source>
        <translation>A measurement kept despite the warning is marked doubtful on the page, in the report and in the CSV.</translation>
    </message>
    <message>
        <source>Сохранить несмотря на предупреждение</source>
        <translation>Keep despite the warning</translation>
    </message>
    <message>
        <source>Не сохранять</source>
        <translation>Don&apos;t save</translation>
    </message>
</context>
<context>
    <name>Report</name>
    <message>
        <source>Одна плоскость без фазы</source>
        <translation>One plane without phase</translation>
    </message>
    <message>
        <source>Одна плоскость с фазой</source>
        <translation>One plane with phase</translation>
    </message>
    <message>
        <source>Две плоскости с фазой</source>
        <translation>Two planes with phase</translation>
    </message>
    <message>
        <source>мм/с</source>
        <translation>mm/s</translation>
    </message>
    <message>
        <source>г</source>
        <translation>g</translation>
    </message>
    <message>
        <source>г·мм</source>
        <translation>g·mm</translation>
    </message>
    <message>
        <source>Исходные данные</source>
        <translation>Input data</translation>
    </message>
    <message>
        <source>Метод</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Класс точности балансировки</source>
        <translation>Balance quality grade</translation>
    </message>
    <message>
        <source>Скорость вращения</source>
        <translation>Rotational speed</translation>
    </message>
    <message>
        <source>об/мин</source>
        <translation>rpm</translation>
    </message>
    <message>
        <source>Масса ротора</source>
        <translation>Rotor mass</translation>
    </message>
    <message>
        <source>кг</source>
        <translation>kg</translation>
    </message>
    <message>
        <source>Радиус установки грузов</source>
        <translation>Weight mounting radius</translation>
    </message>
    <message>
        <source>мм</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Источник сигнала вибрации</source>
        <translation>Vibration signal source</translation>
    </message>
    <message>
        <source>Виброускорение</source>
        <translation>Vibration acceleration</translation>
    </message>
    <message>
        <source>Виброперемещение</source>
        <translation>Vibration displacement</translation>
    </message>
    <message>
        <source>Допустимый остаточный дисбаланс</source>
        <translation>Permissible residual unbalance</translation>
    </message>
    <message>
        <source>Рекомендуемая масса пробного груза</source>
        <translation>Recommended trial weight mass</translation>
    </message>
    <message>
        <source>Пуски</source>
        <translation>Runs</translation>
    </message>
    <message>
        <source>Пуск без пробного груза, А0</source>
        <translation>Run without trial weight, A0</translation>
    </message>
    <message>
        <source>Пробный груз</source>
        <translation>Trial weight</translation>
    </message>
    <message>
        <source>Груз на 0°, А1</source>
        <translation>Weight at 0°, A1</translation>
    </message>
    <message>
        <source>Груз на 120°, А2</source>
        <translation>Weight at 120°, A2</translation>
    </message>
    <message>
        <source>Груз на 240°, А3</source>
        <translation>Weight at 240°, A3</translation>
    </message>
    <message>
        <source>Начальный пуск, А0</source>
        <translation>Initial run, A0</translation>
    </message>
    <message>
        <source>Пуск с пробным грузом, А1</source>
        <translation>Run with trial weight, A1</translation>
    </message>
    <message>
        <source>Действие пробного груза</source>
        <translation>Trial weight effect</translation>
    </message>
    <message>
        <source>Коэффициент влияния (ДКВ)</source>
        <translation>Influence coefficient</translation>
    </message>
    <message>
        <source>мм/с/г</source>
        <translation>mm/s/g</translation>
    </message>
    <message>
        <source>Начальный пуск, B0</source>
        <translation>Initial run, B0</translation>
    </message>
    <message>
        <source>Пробный груз в плоскости 1</source>
        <translation>Trial weight in plane 1</translation>
    </message>
    <message>
        <source>Груз в плоскости 1, А1</source>
        <translation>Weight in plane 1, A1</translation>
    </message>
    <message>
        <source>Груз в плоскости 1, B1</source>
        <translation>Weight in plane 1, B1</translation>
    </message>
    <message>
        <source>Пробный груз в плоскости 2</source>
        <translation>Trial weight in plane 2</translation>
    </message>
    <message>
        <source>Груз в плоскости 2, А2</source>
        <translation>Weight in plane 2, A2</translation>
    </message>
    <message>
        <source>Груз в плоскости 2, B2</source>
        <translation>Weight in plane 2, B2</translation>
    </message>
    <message>
        <source>Корректирующие грузы</source>
        <translation>Correction weights</translation>
    </message>
    <message>
        <source>Корректирующий груз</source>
        <translation>Correction weight</translation>
    </message>
    <message>
        <source>Исправляемый дисбаланс</source>
        <translation>Unbalance to correct</translation>
    </message>
    <message>
        <source>Корректирующий груз (расчёт)</source>
        <translation>Correction weight (calculated)</translation>
    </message>
    <message>
        <source>Установленный груз</source>
        <translation>Installed weight</translation>
    </message>
    <message>
        <source>Начальный дисбаланс</source>
        <translation>Initial unbalance</translation>
    </message>
    <message>
        <source>Плоскость 1 (расчёт)</source>
        <translation>Plane 1 (calculated)</translation>
    </message>
    <message>
        <source>Плоскость 1 (установлено)</source>
        <translation>Plane 1 (installed)</translation>
    </message>
    <message>
        <source>Плоскость 2 (расчёт)</source>
        <translation>Plane 2 (calculated)</translation>
    </message>
    <message>
        <source>Плоскость 2 (установлено)</source>
        <translation>Plane 2 (installed)</translation>
    </message>
    <message>
        <source>Начальный дисбаланс, плоскость 1</source>
        <translation>Initial unbalance, plane 1</translation>
    </message>
    <message>
        <source>Начальный дисбаланс, плоскость 2</source>
        <translation>Initial unbalance, plane 2</translation>
    </message>
    <message>
        <source>Начальный дисбаланс, сумма</source>
        <translation>Initial unbalance, total</translation>
    </message>
    <message>
        <source>Коррекция не рассчитана.</source>
        <translation>Correction not calculated.</translation>
    </message>
    <message>
        <source>Контрольный пуск</source>
        <translation>Check run</translation>
    </message>
    <message>
        <source>Вибрация после балансировки, А</source>
        <translation>Vibration after balancing, A</translation>
    </message>
    <message>
        <source>СКЗ после балансировки</source>
        <translation>RMS after balancing</translation>
    </message>
    <message>
        <source>Снижение вибрации</source>
        <translation>Vibration reduction</translation>
    </message>
    <message>
        <source>Дополнительная коррекция</source>
        <translation>Additional correction</translation>
    </message>
    <message>
        <source>Остаточный дисбаланс</source>
        <translation>Residual unbalance</translation>
    </message>
    <message>
        <source>Вибрация после балансировки, B</source>
        <translation>Vibration after balancing, B</translation>
    </message>
    <message>
        <source>Снижение вибрации в точке А</source>
        <translation>Vibration reduction at point A</translation>
    </message>
    <message>
        <source>Снижение вибрации в точке B</source>
        <translation>Vibration reduction at point B</translation>
    </message>
    <message>
        <source>Дополнительная коррекция, плоскость 1</source>
        <translation>Additional correction, plane 1</translation>
    </message>
    <message>
        <source>Дополнительная коррекция, плоскость 2</source>
        <translation>Additional correction, plane 2</translation>
    </message>
    <message>
        <source>Остаточный дисбаланс, плоскость 1</source>
        <translation>Residual unbalance, plane 1</translation>
    </message>
    <message>
        <source>Остаточный дисбаланс, плоскость 2</source>
        <translation>Residual unbalance, plane 2</translation>
    </message>
    <message>
        <source>Остаточный дисбаланс, сумма</source>
        <translation>Residual unbalance, total</translation>
    </message>
    <message>
        <source>Контрольный пуск не проведён.</source>
        <translation>No check run was made.</translation>
    </message>
    <message>
        <source>Контрольный пуск не проведён: результат балансировки не подтверждён.</source>
        <translation>No check run was made: the balancing result is not confirmed.</translation>
    </message>
    <message>
        <source>Вибрация снижена на %1 %.</source>
        <translation>Vibration reduced by %1 %.</translation>
    </message>
    <message>
        <source>По пороговому СКЗ балансировка ещё требуется: повторите расчёт с новым начальным пуском.</source>
        <translation>By the RMS threshold balancing is still needed: repeat the calculation with a new initial run.</translation>
    </message>
    <message>
        <source>По пороговому СКЗ балансировка больше не требуется.</source>
        <translation>By the RMS threshold no further balancing is needed.</translation>
    </message>
    <message>
        <source>Остаточный дисбаланс в методе без фазы не определяется.</source>
        <translation>The method without phase does not determine the residual unbalance.</translation>
    </message>
    <message>
        <source>Рассчитайте контрольный пуск, чтобы оценить остаточный дисбаланс.</source>
        <translation>Calculate the check run to assess the residual unbalance.</translation>
    </message>
    <message>
        <source>Допустимый остаточный дисбаланс не рассчитан: проверьте исходные данные.</source>
        <translation>Permissible residual unbalance not calculated: check the input data.</translation>
    </message>
    <message>
        <source>В допуске: </source>
        <translation>Within tolerance: </translation>
    </message>
    <message>
        <source>Вне допуска: </source>
        <translation>Out of tolerance: </translation>
    </message>
    <message>
        <source>Установите дополнительную коррекцию и повторите контрольный пуск.</source>
        <translation>Fit the additional correction and repeat the check run.</translation>
    </message>
    <message>
        <source>Плоскость 2, г</source>
        <translation>Plane 2, g</translation>
    </message>
    <message>
        <source>Плоскость 1, г</source>
        <translation>Plane 1, g</translation>
    </message>
    <message>
        <source>Корректирующий груз, г</source>
        <translation>Correction weight, g</translation>
    </message>
    <message>
        <source>остаточный дисбаланс %1 %2, допустимо %3 %2 (G %4).</source>
        <translation>residual unbalance %1 %2, permissible %3 %2 (G %4).</translation>
    </message>
    <message>
        <source>остаточный дисбаланс %1 / %2 %3 на плоскость, допустимо %4 %3 (G %5).</source>
        <translation>residual unbalance %1 / %2 %3 per plane, permissible %4 %3 (G %5).</translation>
    </message>
    <message>
        <source>Машина</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>Коэффициенты влияния</source>
        <translation>Influence coefficients</translation>
    </message>
    <message>
        <source>сохранённые, без пробных пусков (%1)</source>
        <translation>stored, no trial runs (%1)</translation>
    </message>
    <message>
        <source>библиотека машин</source>
        <translation>machine library</translation>
    </message>
    <message>
        <source>История машины</source>
        <translation>Machine history</translation>
    </message>
    <message>
        <source>Сомнительно: результат опирается на измерения, сохранённые несмотря на предупреждение (шаг %1). Повторите их, прежде чем доверять заключению.</source>
        <translation>Doubtful: the result rests on measurements kept despite a warning (step %1). Repeat them before trusting the conclusion.</translation>
    </message>
    <message>
        <source>Коэффициент влияния</source>
        <translation>Influence coefficient</translation>
    </message>
    <message>
        <source>Начальный дисбаланс, масса на радиусе установки</source>
        <translation>Initial unbalance, as a mass at the mounting radius</translation>
    </message>
    <message>
        <source>Виброскорость</source>
        <translation>Vibration velocity</translation>
    </message>
    <message>
        <source>Многоплоскостная балансировка</source>
        <translation>Multi-plane balancing</translation>
    </message>
    <message>
        <source>остаточный дисбаланс %1 / %2 %3, допустимо %4 / %5 %3 по плоскостям (G %6, доли по положению опор и плоскостей).</source>
        <translation>residual unbalance %1 / %2 %3, permissible %4 / %5 %3 per plane (G %6, shared by the positions of bearings and planes).</translation>
    </message>
    <message>
        <source>Заказчик</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>Объект</source>
        <translation>Site</translation>
    </message>
    <message>
        <source>Датчик A: место установки</source>
        <translation>Sensor A: location</translation>
    </message>
    <message>
        <source>Датчик A: направление</source>
        <translation>Sensor A: direction</translation>
    </message>
    <message>
        <source>Датчик B: место установки</source>
        <translation>Sensor B: location</translation>
    </message>
    <message>
        <source>Датчик B: направление</source>
        <translation>Sensor B: direction</translation>
    </message>
    <message>
        <source>Прибор</source>
        <translation>Instrument</translation>
    </message>
    <message>
        <source>Заводской номер прибора</source>
        <translation>Instrument serial number</translation>
    </message>
    <message>
        <source>Исполнитель</source>
        <translation>Performed by</translation>
    </message>
    <message>
        <source>Данные работы</source>
        <translation>Job details</translation>
    </message>
    <message>
        <source>плоскость %1: %2</source>
        <translation>plane %1: %2</translation>
    </message>
    <message>
        <source>Доводка: контрольные пуски</source>
        <translation>Trim: check runs</translation>
    </message>
    <message>
        <source>Контрольный пуск %1: на роторе</source>
        <translation>Check run %1: on the rotor</translation>
    </message>
    <message>
        <source>Контрольный пуск %1: вибрация А</source>
        <translation>Check run %1: vibration A</translation>
    </message>
    <message>
        <source>Контрольный пуск %1: вибрация B</source>
        <translation>Check run %1: vibration B</translation>
    </message>
    <message>
        <source>Контрольный пуск %1: остаточный дисбаланс</source>
        <translation>Check run %1: residual unbalance</translation>
    </message>
    <message>
        <source>Контрольный пуск %1: дополнительная коррекция</source>
        <translation>Check run %1: further correction</translation>
    </message>
    <message>
        <source>Контрольный пуск %1: на роторе (прежние грузы и дополнительная коррекция вместе)</source>
        <translation>Check run %1: on the rotor (the weights before and the further correction together)</translation>
    </message>
    <message>
        <source>Контрольный пуск %1</source>
        <translation>Check run %1</translation>
    </message>
    <message>
        <source>Съём массы сверлением, плоскость %1</source>
        <translation>Mass removed by drilling, plane %1</translation>
    </message>
    <message>
        <source>Съём массы сверлением</source>
        <translation>Mass removed by drilling</translation>
    </message>
    <message>
        <source>Виброперемещение (в пересчёте на виброскорость)</source>
        <translation>Vibration displacement (converted to velocity)</translation>
    </message>
</context>
<context>
    <name>ResearchReport</name>
    <message>
        <source>Печать здесь недоступна.</source>
        <translation>Printing is not available here.</translation>
    </message>
    <message>
        <source>Печать отчёта</source>
        <translation>Print report</translation>
    </message>
    <message>
        <source>Отчёт о балансировке: %1</source>
        <translation>Balancing report: %1</translation>
    </message>
    <message>
        <source>Не удалось построить графики отчёта: %1</source>
        <translation>Could not draw the report plots: %1</translation>
    </message>
    <message>
        <source>Не удалось начать вывод отчёта.</source>
        <translation>Could not start the report output.</translation>
    </message>
    <message>
        <source>Страница %1 из %2</source>
        <translation>Page %1 of %2</translation>
    </message>
    <message>
        <source>Отчёт о балансировке</source>
        <translation>Balancing report</translation>
    </message>
    <message>
        <source>Метод</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Дата и время отчёта</source>
        <translation>Report date and time</translation>
    </message>
    <message>
        <source>Программа</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Исходные данные</source>
        <translation>Input data</translation>
    </message>
    <message>
        <source>Пуски</source>
        <translation>Runs</translation>
    </message>
    <message>
        <source>Измерений нет.</source>
        <translation>No measurements.</translation>
    </message>
    <message>
        <source>Коэффициенты влияния</source>
        <translation>Influence coefficients</translation>
    </message>
    <message>
        <source>Корректирующие грузы</source>
        <translation>Correction weights</translation>
    </message>
    <message>
        <source>Расчёт не выполнен: %1</source>
        <translation>Calculation not done: %1</translation>
    </message>
    <message>
        <source>Расчёт не выполнен: измерения пробных пусков не завершены.</source>
        <translation>Calculation not done: the trial run measurements are not complete.</translation>
    </message>
    <message>
        <source>Контрольный пуск</source>
        <translation>Check run</translation>
    </message>
    <message>
        <source>Заключение: %1</source>
        <translation>Conclusion: %1</translation>
    </message>
    <message>
        <source>Примечание</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Подпись</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>Инженер: ______________________________   Подпись: ________________   Дата: ______________</source>
        <translation>Engineer: ______________________________   Signature: ________________   Date: ______________</translation>
    </message>
    <message>
        <source>Доводка: контрольные пуски</source>
        <translation>Trim: check runs</translation>
    </message>
</context>
<context>
    <name>Numbers</name>
    <message>
        <source>,</source>
        <comment>decimal separator</comment>
        <translation>.</translation>
    </message>
</context>
<context>
    <name>ResearchSummary</name>
    <message>
        <source>,</source>
        <comment>decimal separator</comment>
        <translation>.</translation>
    </message>
    <message>
        <source>Геометрическое построение без измерения фазы</source>
        <translation>Geometric construction without phase measurement</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Plot</translation>
    </message>
    <message>
        <source>Амплитуды и векторы (0° сверху): %1</source>
        <translation>Amplitudes and vectors (0° at the top): %1</translation>
    </message>
    <message>
        <source>Спектр вибрации контрольного пуска</source>
        <translation>Vibration spectrum of the check run</translation>
    </message>
    <message>
        <source>Начальный пуск (А0)</source>
        <translation>Initial run (A0)</translation>
    </message>
    <message>
        <source>Пробный пуск 1 (А1)</source>
        <translation>Trial run 1 (A1)</translation>
    </message>
    <message>
        <source>Пробный пуск 2 (А2)</source>
        <translation>Trial run 2 (A2)</translation>
    </message>
    <message>
        <source>Пробный пуск 3 (А3)</source>
        <translation>Trial run 3 (A3)</translation>
    </message>
    <message>
        <source>Контрольный пуск</source>
        <translation>Check run</translation>
    </message>
    <message>
        <source>Пробный пуск (А1)</source>
        <translation>Trial run (A1)</translation>
    </message>
    <message>
        <source>Начальный пуск (А0, B0)</source>
        <translation>Initial run (A0, B0)</translation>
    </message>
    <message>
        <source>Пробный пуск 1 (А1, B1)</source>
        <translation>Trial run 1 (A1, B1)</translation>
    </message>
    <message>
        <source>Пробный пуск 2 (А2, B2)</source>
        <translation>Trial run 2 (A2, B2)</translation>
    </message>
    <message>
        <source>%1°</source>
        <translation>%1°</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Одна плоскость без измерения фазы (метод четырёх пусков)</source>
        <translation>One plane without phase measurement (four-run method)</translation>
    </message>
    <message>
        <source>Одна плоскость с измерением фазы</source>
        <translation>One plane with phase measurement</translation>
    </message>
    <message>
        <source>Две плоскости с измерением фазы</source>
        <translation>Two planes with phase measurement</translation>
    </message>
    <message>
        <source>Виброускорение</source>
        <translation>Vibration acceleration</translation>
    </message>
    <message>
        <source>Виброперемещение</source>
        <translation>Vibration displacement</translation>
    </message>
    <message>
        <source>Коэффициенты влияния</source>
        <translation>Influence coefficients</translation>
    </message>
    <message>
        <source>известные, введены вручную</source>
        <translation>known, entered by hand</translation>
    </message>
    <message>
        <source>%1, угол %2</source>
        <translation>%1, angle %2</translation>
    </message>
    <message>
        <source>Корректирующий груз</source>
        <translation>Correction weight</translation>
    </message>
    <message>
        <source>Начальный дисбаланс</source>
        <translation>Initial unbalance</translation>
    </message>
    <message>
        <source>Коэффициент влияния</source>
        <translation>Influence coefficient</translation>
    </message>
    <message>
        <source>Точка A, груз в плоскости 1</source>
        <translation>Point A, weight in plane 1</translation>
    </message>
    <message>
        <source>Точка B, груз в плоскости 1</source>
        <translation>Point B, weight in plane 1</translation>
    </message>
    <message>
        <source>Точка A, груз в плоскости 2</source>
        <translation>Point A, weight in plane 2</translation>
    </message>
    <message>
        <source>Точка B, груз в плоскости 2</source>
        <translation>Point B, weight in plane 2</translation>
    </message>
    <message>
        <source>Корректирующий груз, плоскость 1</source>
        <translation>Correction weight, plane 1</translation>
    </message>
    <message>
        <source>Корректирующий груз, плоскость 2</source>
        <translation>Correction weight, plane 2</translation>
    </message>
    <message>
        <source>Начальный дисбаланс, плоскости 1 и 2</source>
        <translation>Initial unbalance, planes 1 and 2</translation>
    </message>
    <message>
        <source>%1 и %2</source>
        <translation>%1 and %2</translation>
    </message>
    <message>
        <source>Остаточный дисбаланс</source>
        <translation>Residual unbalance</translation>
    </message>
    <message>
        <source>Допустимый остаточный дисбаланс</source>
        <translation>Permissible residual unbalance</translation>
    </message>
    <message>
        <source>Снижение вибрации</source>
        <translation>Vibration reduction</translation>
    </message>
    <message>
        <source>Дополнительная коррекция</source>
        <translation>Additional correction</translation>
    </message>
    <message>
        <source>Остаточный дисбаланс, плоскость 1</source>
        <translation>Residual unbalance, plane 1</translation>
    </message>
    <message>
        <source>Остаточный дисбаланс, плоскость 2</source>
        <translation>Residual unbalance, plane 2</translation>
    </message>
    <message>
        <source>%1 (по %2 на плоскость)</source>
        <translation>%1 (%2 per plane)</translation>
    </message>
    <message>
        <source>Снижение вибрации, точка A</source>
        <translation>Vibration reduction, point A</translation>
    </message>
    <message>
        <source>Снижение вибрации, точка B</source>
        <translation>Vibration reduction, point B</translation>
    </message>
    <message>
        <source>Дополнительная коррекция, плоскость 1</source>
        <translation>Additional correction, plane 1</translation>
    </message>
    <message>
        <source>Дополнительная коррекция, плоскость 2</source>
        <translation>Additional correction, plane 2</translation>
    </message>
    <message>
        <source>Снижение дисбаланса</source>
        <translation>Unbalance reduction</translation>
    </message>
    <message>
        <source>В ДОПУСКЕ: остаточный дисбаланс не превышает допустимого</source>
        <translation>WITHIN TOLERANCE: the residual unbalance does not exceed the permissible one</translation>
    </message>
    <message>
        <source>ВНЕ ДОПУСКА: остаточный дисбаланс превышает допустимый, требуется дополнительная балансировка</source>
        <translation>OUT OF TOLERANCE: the residual unbalance exceeds the permissible one, further balancing is needed</translation>
    </message>
    <message>
        <source>Пуск</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>Груз</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>Амплитуда, мм/с</source>
        <translation>Amplitude, mm/s</translation>
    </message>
    <message>
        <source>n, об/мин</source>
        <translation>n, rpm</translation>
    </message>
    <message>
        <source>СКЗ, мм/с</source>
        <translation>RMS, mm/s</translation>
    </message>
    <message>
        <source>Фаза, °</source>
        <translation>Phase, °</translation>
    </message>
    <message>
        <source>Ампл. A, мм/с</source>
        <translation>Ampl. A, mm/s</translation>
    </message>
    <message>
        <source>Фаза A, °</source>
        <translation>Phase A, °</translation>
    </message>
    <message>
        <source>Ампл. B, мм/с</source>
        <translation>Ampl. B, mm/s</translation>
    </message>
    <message>
        <source>Фаза B, °</source>
        <translation>Phase B, °</translation>
    </message>
    <message>
        <source>СКЗ A, мм/с</source>
        <translation>RMS A, mm/s</translation>
    </message>
    <message>
        <source>СКЗ B, мм/с</source>
        <translation>RMS B, mm/s</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>пл. %1: %2</source>
        <translation>pl. %1: %2</translation>
    </message>
    <message>
        <source>, плоскость %1</source>
        <translation>, plane %1</translation>
    </message>
    <message>
        <source>место %1: %2, %3</source>
        <translation>position %1: %2, %3</translation>
    </message>
    <message>
        <source>По местам установки%1</source>
        <translation>Over the mounting positions%1</translation>
    </message>
    <message>
        <source>Округлено до %1%2</source>
        <translation>Rounded to %1%2</translation>
    </message>
    <message>
        <source>%1, %2 (остаётся %3, %4)</source>
        <translation>%1, %2 (%3 remaining, %4)</translation>
    </message>
    <message>
        <source>, %1–%2 % сегодняшней вибрации</source>
        <translation>, %1–%2 % of today&apos;s vibration</translation>
    </message>
    <message>
        <source>Ожидаемый остаток вибрации, точка %1</source>
        <translation>Expected residual vibration, point %1</translation>
    </message>
    <message>
        <source>Ожидаемый остаток вибрации</source>
        <translation>Expected residual vibration</translation>
    </message>
    <message>
        <source>Внимание</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>%1, фаза %2</source>
        <translation>%1, phase %2</translation>
    </message>
    <message>
        <source>%1–%2 %3</source>
        <translation>%1–%2 %3</translation>
    </message>
    <message>
        <source>Машина</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>сохранённые, без пробных пусков (%1)</source>
        <translation>stored, no trial runs (%1)</translation>
    </message>
    <message>
        <source>библиотека машин</source>
        <translation>machine library</translation>
    </message>
    <message>
        <source>История машины</source>
        <translation>Machine history</translation>
    </message>
    <message>
        <source>Обычно причина — слишком лёгкий пробный груз или неустойчивая работа машины. Повторите пробный пуск с более тяжёлым пробным грузом или под другим углом, выдержите постоянную скорость вращения, увеличьте число усреднений.</source>
        <translation>The usual cause is a trial weight that is too light or a machine that does not run steadily. Repeat the trial run with a heavier trial weight or at another angle, hold the speed constant, and increase the number of averages.</translation>
    </message>
    <message>
        <source>Погрешность коррекции слишком велика, чтобы её оценить (показания неустойчивы сильнее, чем отличаются друг от друга): такой груз может не снизить вибрацию. </source>
        <translation>The correction’s uncertainty is too large to estimate (the readings vary more than they differ from each other): such a weight may not reduce the vibration. </translation>
    </message>
    <message>
        <source>Погрешность коррекции %1 % (больше 20 %): такой груз может не снизить вибрацию. </source>
        <translation>Correction uncertainty %1 % (above 20 %): such a weight may not reduce the vibration. </translation>
    </message>
    <message>
        <source>СОМНИТЕЛЬНО: заключение опирается на измерения, сохранённые несмотря на предупреждение (шаг %1). </source>
        <translation>DOUBTFUL: the conclusion rests on measurements kept despite a warning (step %1). </translation>
    </message>
    <message>
        <source>Сомнительно</source>
        <translation>Doubtful</translation>
    </message>
    <message>
        <source>Многоплоскостная балансировка</source>
        <translation>Multi-plane balancing</translation>
    </message>
    <message>
        <source>Число обусловленности</source>
        <translation>Condition number</translation>
    </message>
    <message>
        <source>бесконечно</source>
        <translation>infinite</translation>
    </message>
    <message>
        <source>Плоскости %1 действуют на вибрацию почти одинаково: малая ошибка показаний сильно меняет их грузы, которые к тому же гасят друг друга. Уберите одну из них, добавьте точку или скорость, где они различаются, или задайте регуляризацию.</source>
        <translation>Planes %1 act almost alike on the vibration: a small reading error changes their weights a lot, and the weights cancel each other. Remove one of them, add a point or speed where they differ, or set a regularization.</translation>
    </message>
    <message>
        <source>Точка %1%2, груз в плоскости %3</source>
        <translation>Point %1%2, weight in plane %3</translation>
    </message>
    <message>
        <source>, скорость %1</source>
        <translation>, speed %1</translation>
    </message>
    <message>
        <source>Корректирующий груз, плоскость %1</source>
        <translation>Correction weight, plane %1</translation>
    </message>
    <message>
        <source>Начальный дисбаланс, сумма по плоскостям</source>
        <translation>Initial unbalance, sum over the planes</translation>
    </message>
    <message>
        <source>Остаточный дисбаланс, плоскость %1</source>
        <translation>Residual unbalance, plane %1</translation>
    </message>
    <message>
        <source>Снижение вибрации, точка %1%2</source>
        <translation>Vibration reduction, point %1%2</translation>
    </message>
    <message>
        <source>Дополнительная коррекция, плоскость %1</source>
        <translation>Further correction, plane %1</translation>
    </message>
    <message>
        <source>Ампл. %1, мм/с</source>
        <translation>Ampl. %1, mm/s</translation>
    </message>
    <message>
        <source>Фаза %1, °</source>
        <translation>Phase %1, °</translation>
    </message>
    <message>
        <source>Начальный пуск</source>
        <translation>Initial run</translation>
    </message>
    <message>
        <source>Пробный пуск, плоскость %1</source>
        <translation>Trial run, plane %1</translation>
    </message>
    <message>
        <source>Виброскорость</source>
        <translation>Vibration velocity</translation>
    </message>
    <message>
        <source>группа %1, фундамент %2</source>
        <translation>group %1, %2 foundation</translation>
    </message>
    <message>
        <source>податливый</source>
        <translation>flexible</translation>
    </message>
    <message>
        <source>жёсткий</source>
        <translation>rigid</translation>
    </message>
    <message>
        <source>%1 (%2, %3; %4)</source>
        <translation>%1 (%2, %3; %4)</translation>
    </message>
    <message>
        <source>общий уровень</source>
        <translation>overall level</translation>
    </message>
    <message>
        <source>составляющая 1x</source>
        <translation>1x component</translation>
    </message>
    <message>
        <source>Зона ISO 20816-3 до балансировки</source>
        <translation>ISO 20816-3 zone before balancing</translation>
    </message>
    <message>
        <source>Зона ISO 20816-3 после балансировки</source>
        <translation>ISO 20816-3 zone after balancing</translation>
    </message>
    <message>
        <source>Допустимый остаточный дисбаланс по плоскостям</source>
        <translation>Permissible residual unbalance per plane</translation>
    </message>
    <message>
        <source>плоскость 1: %1, плоскость 2: %2 (по положению опор, центра масс и плоскостей; на опорах A и B: %3 и %4)</source>
        <translation>plane 1: %1, plane 2: %2 (by the positions of bearings, centre of mass and planes; at bearings A and B: %3 and %4)</translation>
    </message>
    <message>
        <source>поровну, по %1: %2</source>
        <translation>half each, %1: %2</translation>
    </message>
    <message>
        <source>%1 (плоскость 1: %2, плоскость 2: %3 — по положению опор и плоскостей)</source>
        <translation>%1 (plane 1: %2, plane 2: %3 — by the positions of bearings and planes)</translation>
    </message>
    <message>
        <source>Контрольный пуск %1: на роторе</source>
        <translation>Check run %1: on the rotor</translation>
    </message>
    <message>
        <source>Контрольный пуск %1: остаточный дисбаланс</source>
        <translation>Check run %1: residual unbalance</translation>
    </message>
    <message>
        <source>Контрольный пуск %1: дополнительная коррекция</source>
        <translation>Check run %1: further correction</translation>
    </message>
    <message>
        <source>Контрольный пуск %1: на роторе (прежние грузы и дополнительная коррекция вместе)</source>
        <translation>Check run %1: on the rotor (the weights before and the further correction together)</translation>
    </message>
    <message>
        <source>Контрольный пуск %1</source>
        <translation>Check run %1</translation>
    </message>
    <message>
        <source>Коррекция</source>
        <translation>Correction</translation>
    </message>
    <message>
        <source>съём массы сверлением напротив угла груза</source>
        <translation>mass removed by drilling opposite the weight&apos;s angle</translation>
    </message>
    <message>
        <source>Съём массы сверлением%1</source>
        <translation>Mass removed by drilling%1</translation>
    </message>
    <message>
        <source>задайте диаметр сверла и плотность материала</source>
        <translation>enter the drill diameter and the material density</translation>
    </message>
    <message>
        <source>%1; сверло Ø %2, глубина %3 по полному диаметру (%4 до вершины)</source>
        <translation>%1; drill Ø %2, depth %3 at full diameter (%4 to the tip)</translation>
    </message>
    <message>
        <source>%1; сверло Ø %2, глубина %3 (только конус сверла)</source>
        <translation>%1; drill Ø %2, depth %3 (the drill&apos;s point only)</translation>
    </message>
    <message>
        <source>место %1: %2 = %3, %4</source>
        <translation>place %1: %2 = %3, %4</translation>
    </message>
    <message>
        <source>остаётся %1, %2</source>
        <translation>%1, %2 left</translation>
    </message>
    <message>
        <source>точно разложить нельзя: %1</source>
        <translation>no exact split: %1</translation>
    </message>
    <message>
        <source>Из имеющихся грузов%1</source>
        <translation>From the weights at hand%1</translation>
    </message>
    <message>
        <source>Сравнение: наименьшие квадраты</source>
        <translation>Compared: least squares</translation>
    </message>
    <message>
        <source>Сравнение: регуляризация по Тихонову, α = %1</source>
        <translation>Compared: Tikhonov regularisation, α = %1</translation>
    </message>
    <message>
        <source>Сравнение: минимакс</source>
        <translation>Compared: min-max</translation>
    </message>
    <message>
        <source>плоскость %1: %2</source>
        <translation>plane %1: %2</translation>
    </message>
    <message>
        <source>сумма масс %1</source>
        <translation>total mass %1</translation>
    </message>
    <message>
        <source>наибольшая вибрация %1</source>
        <translation>largest vibration %1</translation>
    </message>
    <message>
        <source>Виброперемещение (в пересчёте на виброскорость)</source>
        <translation>Vibration displacement (converted to velocity)</translation>
    </message>
    <message>
        <source>Данные работы</source>
        <translation>Job details</translation>
    </message>
    <message>
        <source>Метод</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Исходные данные</source>
        <translation>Input data</translation>
    </message>
    <message>
        <source>Пуски</source>
        <translation>Runs</translation>
    </message>
    <message>
        <source>Измерений нет.</source>
        <translation>No measurements.</translation>
    </message>
    <message>
        <source>Корректирующие грузы</source>
        <translation>Correction weights</translation>
    </message>
    <message>
        <source>Расчёт не выполнен: %1</source>
        <translation>Calculation not done: %1</translation>
    </message>
    <message>
        <source>Расчёт не выполнен: измерения пробных пусков не завершены.</source>
        <translation>Calculation not done: the trial run measurements are not complete.</translation>
    </message>
    <message>
        <source>Доводка: контрольные пуски</source>
        <translation>Trim: check runs</translation>
    </message>
    <message>
        <source>Контрольный пуск не проведён.</source>
        <translation>No check run was made.</translation>
    </message>
    <message>
        <source>Контрольный пуск не проведён: результат балансировки не подтверждён.</source>
        <translation>No check run was made: the balancing result is not confirmed.</translation>
    </message>
    <message>
        <source>По пороговому СКЗ балансировка ещё требуется: повторите расчёт с новым начальным пуском.</source>
        <translation>By the RMS threshold balancing is still needed: repeat the calculation with a new initial run.</translation>
    </message>
    <message>
        <source>По пороговому СКЗ балансировка больше не требуется.</source>
        <translation>By the RMS threshold no further balancing is needed.</translation>
    </message>
    <message>
        <source>Допустимый остаточный дисбаланс не рассчитан: проверьте исходные данные.</source>
        <translation>Permissible residual unbalance not calculated: check the input data.</translation>
    </message>
    <message>
        <source>Рассчитайте контрольный пуск, чтобы оценить остаточный дисбаланс.</source>
        <translation>Calculate the check run to assess the residual unbalance.</translation>
    </message>
    <message>
        <source>отв. %1 (%2): %3</source>
        <translation>hole %1 (%2): %3</translation>
    </message>
    <message>
        <source>Грузы по отверстиям, плоскость %1</source>
        <translation>Weights on the holes, plane %1</translation>
    </message>
    <message>
        <source>без груза</source>
        <translation>no weight</translation>
    </message>
    <message>
        <source>Наибольшая ожидаемая вибрация при грузах по отверстиям</source>
        <translation>Largest expected vibration with the weights on the holes</translation>
    </message>
    <message>
        <source> (оптимум доказан)</source>
        <translation> (proven optimum)</translation>
    </message>
</context>
<context>
    <name>ResearchView</name>
    <message>
        <source>Сохранить отчёт</source>
        <translation>Save report</translation>
    </message>
    <message>
        <source>Отчёты PDF (*.pdf)</source>
        <translation>PDF reports (*.pdf)</translation>
    </message>
    <message>
        <source>Параметры ротора</source>
        <translation>Rotor parameters</translation>
    </message>
    <message>
        <source>Название проекта</source>
        <translation>Project name</translation>
    </message>
    <message>
        <source>Источник сигнала вибрации</source>
        <translation>Vibration signal source</translation>
    </message>
    <message>
        <source>Виброускорение</source>
        <translation>Vibration acceleration</translation>
    </message>
    <message>
        <source>Виброперемещение</source>
        <translation>Vibration displacement</translation>
    </message>
    <message>
        <source>Использовать известный ДКВ</source>
        <translation>Use known influence coefficients</translation>
    </message>
    <message>
        <source>Ход исследования</source>
        <translation>Balancing procedure</translation>
    </message>
    <message>
        <source>ЭТАП %1 / %2</source>
        <translation>STAGE %1 / %2</translation>
    </message>
    <message>
        <source>Провести измерение</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>Измерить снова по записи</source>
        <translation>Measure again from the recording</translation>
    </message>
    <message>
        <source>Сигналы записи</source>
        <translation>Recorded signals</translation>
    </message>
    <message>
        <source>Назад</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Сохранить отчёт (PDF)</source>
        <translation>Save report (PDF)</translation>
    </message>
    <message>
        <source>Печать</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Рассчитать и далее  →</source>
        <translation>Calculate and continue  →</translation>
    </message>
    <message>
        <source>Рассчитать</source>
        <translation>Calculate</translation>
    </message>
    <message>
        <source>Показать параметры ротора</source>
        <translation>Show rotor parameters</translation>
    </message>
    <message>
        <source>Скрыть параметры ротора</source>
        <translation>Hide rotor parameters</translation>
    </message>
    <message>
        <source>Результаты не пересчитаны после изменения данных: %1 Показаны результаты прежних значений.</source>
        <translation>Results not recalculated after the data changed: %1 The results of the former values are shown.</translation>
    </message>
    <message>
        <source>Заменить введённые значения?</source>
        <translation>Replace the typed values?</translation>
    </message>
    <message>
        <source>Значения этого пуска введены вручную. Измерение заменит их показаниями прибора.</source>
        <translation>The values of this run were typed by hand. A measurement replaces them with the instrument&apos;s readings.</translation>
    </message>
    <message>
        <source>Измерить и заменить</source>
        <translation>Measure and replace</translation>
    </message>
    <message>
        <source>Оставить введённые</source>
        <translation>Keep the typed values</translation>
    </message>
    <message>
        <source>Сомнительное измерение: сохранено несмотря на предупреждение (%1). Повторите его, когда причина устранена.</source>
        <translation>Doubtful measurement: kept despite a warning (%1). Repeat it once the cause is removed.</translation>
    </message>
    <message>
        <source>Использовать известные коэффициенты влияния</source>
        <translation>Use known influence coefficients</translation>
    </message>
    <message>
        <source>Источник сигнала вибрации (по датчику точки A в настройках прибора)</source>
        <translation>Vibration signal source (by point A&apos;s sensor in the instrument settings)</translation>
    </message>
    <message>
        <source>Виброскорость</source>
        <translation>Vibration velocity</translation>
    </message>
    <message>
        <source>Пробные грузы остаются на роторе</source>
        <translation>Trial weights stay on the rotor</translation>
    </message>
    <message>
        <source>Плоскостей 1–8, точек 1–8, скоростей 1–4, и точек × скоростей не меньше плоскостей.</source>
        <translation>Planes 1–8, points 1–8, speeds 1–4, and points × speeds not fewer than planes.</translation>
    </message>
    <message>
        <source>Данные работы…</source>
        <translation>Job details…</translation>
    </message>
    <message>
        <source>Положения вдоль вала от одного его торца: по ним допустимый дисбаланс делится между плоскостями (без них — поровну)</source>
        <translation>Positions along the shaft from one of its ends: they share the permissible unbalance between the planes (without them, half each)</translation>
    </message>
    <message>
        <source>Допуск плоскости 1: %1 %, плоскости 2: %2 % допустимого дисбаланса</source>
        <translation>Tolerance of plane 1: %1 %, of plane 2: %2 % of the permissible unbalance</translation>
    </message>
    <message>
        <source>Допуск поровну: %1</source>
        <translation>Tolerance in halves: %1</translation>
    </message>
    <message>
        <source>Коррекция сверлением (съём массы)</source>
        <translation>Correction by drilling (mass removed)</translation>
    </message>
    <message>
        <source>Измерить на скорости %1 (%2 об/мин)</source>
        <translation>Measure at speed %1 (%2 rpm)</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Идентификатор прибора</source>
        <translation>Instrument identifier</translation>
    </message>
    <message>
        <source>Порт тахометра</source>
        <translation>Tachometer port</translation>
    </message>
    <message>
        <source>Чувствительность тахометра</source>
        <translation>Tachometer sensitivity</translation>
    </message>
    <message>
        <source>Порт точки A</source>
        <translation>Point A port</translation>
    </message>
    <message>
        <source>Чувствительность точки A</source>
        <translation>Point A sensitivity</translation>
    </message>
    <message>
        <source>Порт точки B</source>
        <translation>Point B port</translation>
    </message>
    <message>
        <source>Чувствительность точки B</source>
        <translation>Point B sensitivity</translation>
    </message>
    <message>
        <source>%1 МБ</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>Введите целое число дней.</source>
        <translation>Enter a whole number of days.</translation>
    </message>
    <message>
        <source>Удалено записей: %1</source>
        <translation>Recordings deleted: %1</translation>
    </message>
    <message>
        <source>Драйверы не найдены</source>
        <translation>No drivers found</translation>
    </message>
    <message>
        <source>Выберите драйвер</source>
        <translation>Select a driver</translation>
    </message>
    <message>
        <source>Настройки прибора</source>
        <translation>Instrument settings</translation>
    </message>
    <message>
        <source>Найти приборы USB</source>
        <translation>Find USB instruments</translation>
    </message>
    <message>
        <source>Поиск приборов…</source>
        <translation>Searching for instruments…</translation>
    </message>
    <message>
        <source>Найдено приборов: %1. Выберите прибор в списке драйверов.</source>
        <translation>Instruments found: %1. Select the instrument in the driver list.</translation>
    </message>
    <message>
        <source>Приборы USB не найдены. Проверьте подключение и права доступа к USB.</source>
        <translation>No USB instruments found. Check the connection and the USB access rights.</translation>
    </message>
    <message>
        <source>Автоматический запуск АЦП</source>
        <translation>Start the ADC automatically</translation>
    </message>
    <message>
        <source>Внешние скрипты измерений</source>
        <translation>External measurement scripts</translation>
    </message>
    <message>
        <source>Записывать сигналы измерений</source>
        <translation>Record the measurement signals</translation>
    </message>
    <message>
        <source>Удалить записи старше</source>
        <translation>Delete recordings older than</translation>
    </message>
    <message>
        <source>дней</source>
        <translation>days</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Изменения применятся при следующем подключении прибора.</source>
        <translation>The changes apply at the next connection of the instrument.</translation>
    </message>
    <message>
        <source>Журнал событий: %1</source>
        <translation>Event log: %1</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Язык интерфейса</source>
        <translation>Interface language</translation>
    </message>
    <message>
        <source>Записи сигналов</source>
        <translation>Signal recordings</translation>
    </message>
    <message>
        <source>Занято %1 в папке %2</source>
        <translation>%1 used in the folder %2</translation>
    </message>
    <message>
        <source>Частота сети</source>
        <translation>Mains frequency</translation>
    </message>
    <message>
        <source>50 Гц</source>
        <translation>50 Hz</translation>
    </message>
    <message>
        <source>60 Гц</source>
        <translation>60 Hz</translation>
    </message>
    <message>
        <source>Датчик точки A</source>
        <translation>Point A sensor</translation>
    </message>
    <message>
        <source>Датчик точки B</source>
        <translation>Point B sensor</translation>
    </message>
    <message>
        <source>Изменить набор</source>
        <translation>Edit set-up</translation>
    </message>
    <message>
        <source>Новая звуковая карта</source>
        <translation>New sound card</translation>
    </message>
    <message>
        <source>Новый USB-осциллограф</source>
        <translation>New USB oscilloscope</translation>
    </message>
    <message>
        <source>Тип не указан</source>
        <translation>Type not given</translation>
    </message>
    <message>
        <source>Проверьте чувствительность</source>
        <translation>Check the sensitivity</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Исправить</source>
        <translation>Correct</translation>
    </message>
    <message>
        <source>Входы точек C–H (многоплоскостная балансировка), через запятую</source>
        <translation>Inputs of points C–H (multi-plane balancing), comma-separated</translation>
    </message>
    <message>
        <source>Не больше шести входов: точки C–H.</source>
        <translation>At most six inputs: points C–H.</translation>
    </message>
    <message>
        <source>Допуск частоты вращения от заданной</source>
        <translation>Speed tolerance against the typed speed</translation>
    </message>
    <message>
        <source>Допуск частоты вращения от начального пуска</source>
        <translation>Speed tolerance against the initial run</translation>
    </message>
    <message>
        <source>Допустимое изменение частоты вращения во время измерения</source>
        <translation>Permitted change of speed during a measurement</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>%/с</source>
        <translation>%/s</translation>
    </message>
    <message>
        <source>(от %1 до %2)</source>
        <translation>(%1 to %2)</translation>
    </message>
</context>
<context>
    <name>SpectrumPlot</name>
    <message>
        <source>Спектр вибрации</source>
        <translation>Vibration spectrum</translation>
    </message>
    <message>
        <source>Прибор не передал массив спектра.</source>
        <translation>The instrument did not deliver the spectrum array.</translation>
    </message>
    <message>
        <source>Точка %1</source>
        <translation>Point %1</translation>
    </message>
    <message>
        <source>мм/с: </source>
        <translation>mm/s: </translation>
    </message>
    <message>
        <source>До 10×</source>
        <translation>Up to 10×</translation>
    </message>
    <message>
        <source>Весь спектр</source>
        <translation>Whole spectrum</translation>
    </message>
    <message>
        <source>Амплитуда, мм/с</source>
        <translation>Amplitude, mm/s</translation>
    </message>
    <message>
        <source>1× = %1 Гц (%2 об/мин)</source>
        <translation>1× = %1 Hz (%2 rpm)</translation>
    </message>
    <message>
        <source>Спектр появится после измерения этого пуска; у значений, введённых вручную, его нет.</source>
        <translation>The spectrum comes with the measurement of this run; values typed by hand have none.</translation>
    </message>
</context>
<context>
    <name>Toolkit</name>
    <message>
        <source>  ·  зона %1</source>
        <translation>  ·  zone %1</translation>
    </message>
    <message>
        <source>Коррекция</source>
        <translation>Correction</translation>
    </message>
    <message>
        <source>Доп. коррекция после контроля</source>
        <translation>Additional correction after the check run</translation>
    </message>
    <message>
        <source>Плоскость 1</source>
        <translation>Plane 1</translation>
    </message>
    <message>
        <source>Плоскость 2</source>
        <translation>Plane 2</translation>
    </message>
    <message>
        <source>Доп. коррекция, плоскость 1</source>
        <translation>Additional correction, plane 1</translation>
    </message>
    <message>
        <source>Доп. коррекция, плоскость 2</source>
        <translation>Additional correction, plane 2</translation>
    </message>
    <message>
        <source>Разложить по местам</source>
        <translation>Split over positions</translation>
    </message>
    <message>
        <source>Два угла</source>
        <translation>Two angles</translation>
    </message>
    <message>
        <source>Другой радиус</source>
        <translation>Other radius</translation>
    </message>
    <message>
        <source>Округлить</source>
        <translation>Round</translation>
    </message>
    <message>
        <source>Статика и пара</source>
        <translation>Static and couple</translation>
    </message>
    <message>
        <source>задайте диаметр сверла и плотность материала в параметрах ротора</source>
        <translation>enter the drill diameter and the material density in the rotor parameters</translation>
    </message>
    <message>
        <source>%1 %2 на отметке %3°</source>
        <translation>%1 %2 at the %3° mark</translation>
    </message>
    <message>
        <source>%1: сверло Ø %2 %3, глубина %4 %3 по полному диаметру (%5 %3 до вершины)</source>
        <translation>%1: drill Ø %2 %3, depth %4 %3 at full diameter (%5 %3 to the tip)</translation>
    </message>
    <message>
        <source>%1: сверло Ø %2 %3, глубина %4 %3 (только конус сверла)</source>
        <translation>%1: drill Ø %2 %3, depth %4 %3 (the drill&apos;s point only)</translation>
    </message>
    <message>
        <source>Из имеющихся грузов</source>
        <translation>From the weights at hand</translation>
    </message>
</context>
<context>
    <name>TrendPlot</name>
    <message>
        <source>точка %1: ○ до, ● после</source>
        <translation>point %1: ○ before, ● after</translation>
    </message>
</context>
<context>
    <name>TrialRunWarning</name>
    <message>
        <source>Пробный груз слишком мал</source>
        <translation>The trial weight is too small</translation>
    </message>
    <message>
        <source>Амплитуда вибрации изменилась меньше чем на 30 %: расчёт по таким пускам будет неточным. Остановите ротор, увеличьте массу пробного груза и повторите пробные пуски.</source>
        <translation>The vibration amplitude changed by less than 30 %: a calculation from these runs will be inaccurate. Stop the rotor, increase the trial weight mass and repeat the trial runs.</translation>
    </message>
    <message>
        <source>Вибрация изменилась меньше чем на 30 % по амплитуде и меньше чем на 30° по фазе: расчёт по такому пуску будет неточным. Остановите ротор, поставьте пробный груз большей массы или на другой угол и повторите пробный пуск.</source>
        <translation>The vibration changed by less than 30 % in amplitude and less than 30° in phase: a calculation from this run will be inaccurate. Stop the rotor, fit a heavier trial weight or put it at another angle, and repeat the trial run.</translation>
    </message>
</context>
<context>
    <name>TrialWeightGuide</name>
    <message>
        <source>г</source>
        <translation>g</translation>
    </message>
    <message>
        <source>мм</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>Установите пробный груз на отметку %1°</source>
        <translation>Fit the trial weight at the %1° mark</translation>
    </message>
    <message>
        <source>1. Остановите ротор. Закрепите выбранный пробный груз на балансировочной плоскости в положении 0°.</source>
        <translation>1. Stop the rotor. Fix the chosen trial weight on the balancing plane at the 0° position.</translation>
    </message>
    <message>
        <source>1. Остановите ротор. Перенесите тот же пробный груз с отметки %1° на отметку %2°. Дополнительный груз не устанавливайте.</source>
        <translation>1. Stop the rotor. Move the same trial weight from the %1° mark to the %2° mark. Do not fit an additional weight.</translation>
    </message>
    <message>
        <source>Масса пробного груза: %1 %3. Радиус установки: %2 %4.</source>
        <translation>Trial weight mass: %1 %3. Mounting radius: %2 %4.</translation>
    </message>
    <message>
        <source>2. Запустите ротор на заданной скорости и дождитесь устойчивого режима.</source>
        <translation>2. Run the rotor up to the set speed and wait for steady running.</translation>
    </message>
    <message>
        <source>3. Нажмите «Провести измерение» или введите измеренную вибрацию %1 вручную. Затем перейдите к следующему этапу.</source>
        <translation>3. Press &quot;Measure&quot; or type the measured vibration %1 by hand. Then go on to the next stage.</translation>
    </message>
</context>
<context>
    <name>TypedNumber</name>
    <message>
        <source>Значение не может быть отрицательным</source>
        <translation>The value cannot be negative</translation>
    </message>
    <message>
        <source>Число пишется без пробелов</source>
        <translation>A number is written without spaces</translation>
    </message>
    <message>
        <source>Только один десятичный разделитель</source>
        <translation>Only one decimal separator</translation>
    </message>
    <message>
        <source>Допустимы только цифры и десятичная запятая</source>
        <translation>Only digits and a decimal separator are allowed</translation>
    </message>
    <message>
        <source>Не более %1 знаков после запятой</source>
        <translation>No more than %1 digits after the decimal separator</translation>
    </message>
    <message>
        <source>Слишком большое число (больше 1 000 000)</source>
        <translation>The number is too large (more than 1,000,000)</translation>
    </message>
</context>
<context>
    <name>Uncertainty</name>
    <message>
        <source>Погрешность коррекции больше 20 %:</source>
        <translation>Correction uncertainty above 20 %:</translation>
    </message>
    <message>
        <source>Такой груз может не снизить вибрацию. Обычно причина — слишком лёгкий пробный груз или неустойчивая работа машины. Повторите пробный пуск с более тяжёлым пробным грузом или поставьте его под другим углом, выдержите постоянную скорость вращения, увеличьте число усреднений.</source>
        <translation>Such a weight may not reduce the vibration. The usual cause is a trial weight that is too light or a machine that does not run steadily. Repeat the trial run with a heavier trial weight or fit it at another angle, hold the speed constant, and increase the number of averages.</translation>
    </message>
    <message>
        <source>Ожидаемый остаток после коррекции%1: %2–%3 %4</source>
        <translation>Expected residual after the correction%1: %2–%3 %4</translation>
    </message>
    <message>
        <source>, точка %1</source>
        <translation>, point %1</translation>
    </message>
    <message>
        <source>, %1–%2 % сегодняшней вибрации</source>
        <translation>, %1–%2 % of today&apos;s vibration</translation>
    </message>
    <message>
        <source>погрешность слишком велика, чтобы её оценить</source>
        <translation>uncertainty too large to estimate</translation>
    </message>
    <message>
        <source> (масса ± %1 %)</source>
        <translation> (mass ± %1 %)</translation>
    </message>
    <message>
        <source> (масса ± %1 %, угол ± %2°)</source>
        <translation> (mass ± %1 %, angle ± %2°)</translation>
    </message>
</context>
<context>
    <name>UnitSettingsDialog</name>
    <message>
        <source>Вибрация</source>
        <translation>Vibration</translation>
    </message>
    <message>
        <source>Масса грузов</source>
        <translation>Weight mass</translation>
    </message>
    <message>
        <source>Радиус и длины</source>
        <translation>Radius and lengths</translation>
    </message>
    <message>
        <source>Единицы и углы</source>
        <translation>Units and angles</translation>
    </message>
    <message>
        <source>Углы грузов и фазы</source>
        <translation>Weight angles and phases</translation>
    </message>
    <message>
        <source>Против вращения</source>
        <translation>Against rotation</translation>
    </message>
    <message>
        <source>По вращению</source>
        <translation>With rotation</translation>
    </message>
    <message>
        <source>Углы отсчитываются от отметки тахометра. Исследования хранят значения в мм/с СКЗ, граммах и миллиметрах с углами против вращения, поэтому файлы проектов от этих настроек не зависят.</source>
        <translation>Angles are counted from the tachometer mark. Jobs store values in mm/s RMS, grams and millimetres with angles against rotation, so project files do not depend on these settings.</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>Workflow</name>
    <message>
        <source>Данные</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Начальная вибрация А0</source>
        <translation>Initial vibration A0</translation>
    </message>
    <message>
        <source>Пробный груз</source>
        <translation>Trial weight</translation>
    </message>
    <message>
        <source>Пробные пуски</source>
        <translation>Trial runs</translation>
    </message>
    <message>
        <source>А1</source>
        <translation>A1</translation>
    </message>
    <message>
        <source>А2</source>
        <translation>A2</translation>
    </message>
    <message>
        <source>А3</source>
        <translation>A3</translation>
    </message>
    <message>
        <source>Результаты расчёта</source>
        <translation>Calculation results</translation>
    </message>
    <message>
        <source>Контрольное измерение</source>
        <translation>Check measurement</translation>
    </message>
    <message>
        <source>Отчёт о проведённых операциях</source>
        <translation>Report of the work done</translation>
    </message>
    <message>
        <source>Начальная вибрация А0 (нулевой пуск)</source>
        <translation>Initial vibration A0 (reference run)</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Plot</translation>
    </message>
    <message>
        <source>Выбор массы и положения пробного груза</source>
        <translation>Trial weight mass and position</translation>
    </message>
    <message>
        <source>Вибрация пробного пуска А1</source>
        <translation>Trial run vibration A1</translation>
    </message>
    <message>
        <source>Расположение дисбаланса</source>
        <translation>Unbalance location</translation>
    </message>
    <message>
        <source>График вибрации</source>
        <translation>Vibration plot</translation>
    </message>
    <message>
        <source>График масс</source>
        <translation>Weight plot</translation>
    </message>
    <message>
        <source>Контрольный пуск</source>
        <translation>Check run</translation>
    </message>
    <message>
        <source>Начальная вибрация А0 и B0
(нулевой пуск)</source>
        <translation>Initial vibration A0 and B0
(reference run)</translation>
    </message>
    <message>
        <source>Пробный груз в плоскости 1</source>
        <translation>Trial weight in plane 1</translation>
    </message>
    <message>
        <source>Вибрация пробного пуска А1 и B1</source>
        <translation>Trial run vibration A1 and B1</translation>
    </message>
    <message>
        <source>Пробный груз в плоскости 2</source>
        <translation>Trial weight in plane 2</translation>
    </message>
    <message>
        <source>Вибрация пробного пуска А2 и B2</source>
        <translation>Trial run vibration A2 and B2</translation>
    </message>
    <message>
        <source>Расположение дисбалансов на плоскостях 1 и 2</source>
        <translation>Unbalance location in planes 1 and 2</translation>
    </message>
    <message>
        <source>Сводка исследования: исходные данные, пуски, корректирующие грузы и контрольный пуск. Сохраните проект (Ctrl+S); Ctrl+P открывает отчёт.</source>
        <translation>Job summary: input data, runs, correction weights and the check run. Save the project (Ctrl+S); Ctrl+P opens the report.</translation>
    </message>
    <message>
        <source>Ротор без пробного груза. Запустите его на рабочей скорости и проведите измерение или введите СКЗ вибрации А0 вручную, затем нажмите «Рассчитать и далее».</source>
        <translation>The rotor without a trial weight. Run it at operating speed and measure, or type the RMS vibration A0 by hand, then press &quot;Calculate and continue&quot;.</translation>
    </message>
    <message>
        <source>Рекомендуемая масса пробного груза рассчитана по массе ротора, скорости и радиусу установки. Введите массу груза, который вы установите. Его центробежная сила не должна превышать 10 % веса ротора.</source>
        <translation>The recommended trial weight mass is calculated from the rotor mass, the speed and the mounting radius. Enter the mass of the weight you will fit. Its centrifugal force must not exceed 10 % of the rotor weight.</translation>
    </message>
    <message>
        <source>Снимите пробный груз и установите корректирующий груз рассчитанной массы под рассчитанным углом, отсчитывая его так же, как положения пробного груза.</source>
        <translation>Remove the trial weight and fit the correction weight of the calculated mass at the calculated angle, counting it the same way as the trial weight positions.</translation>
    </message>
    <message>
        <source>С корректирующим грузом проведите контрольное измерение: оно показывает вибрацию после балансировки.</source>
        <translation>With the correction weight fitted, make the check measurement: it shows the vibration after balancing.</translation>
    </message>
    <message>
        <source>Ротор без пробного груза (нулевой пуск). Проведите измерение амплитуды и фазы вибрации А0 или введите их вручную; отрицательный угол можно ввести, он будет приведён к 0…360°.</source>
        <translation>The rotor without a trial weight (reference run). Measure the amplitude and phase of the vibration A0 or type them by hand; a negative angle may be typed, it is brought into 0…360°.</translation>
    </message>
    <message>
        <source>Выберите пробный груз: введите его массу и угол установки. Рекомендуемая масса рассчитана по данным ротора; центробежная сила груза не должна превышать 10 % веса ротора.</source>
        <translation>Choose the trial weight: enter its mass and mounting angle. The recommended mass is calculated from the rotor data; the weight&apos;s centrifugal force must not exceed 10 % of the rotor weight.</translation>
    </message>
    <message>
        <source>Установите пробный груз и проведите пуск А1. Вибрация должна заметно измениться по сравнению с нулевым пуском.</source>
        <translation>Fit the trial weight and make run A1. The vibration must change noticeably against the reference run.</translation>
    </message>
    <message>
        <source>Снимите пробный груз и установите корректирующий груз указанной массы под указанным углом. Если установлен другой груз или под другим углом, введите фактические значения.</source>
        <translation>Remove the trial weight and fit the correction weight of the given mass at the given angle. If another weight or another angle was used, enter the actual values.</translation>
    </message>
    <message>
        <source>С корректирующим грузом проведите контрольный пуск или введите его результат вручную. Пропущенный контрольный пуск в отчёте не показывается.</source>
        <translation>With the correction weight fitted, make the check run or type its result by hand. A check run left out is not shown in the report.</translation>
    </message>
    <message>
        <source>Ротор без пробных грузов (нулевой пуск). Проведите измерение вибрации А0 и B0 (амплитуда и фаза) или введите их вручную.</source>
        <translation>The rotor without trial weights (reference run). Measure the vibration A0 and B0 (amplitude and phase) or type them by hand.</translation>
    </message>
    <message>
        <source>Введите массу и угол пробного груза в плоскости 1. Его центробежная сила не должна превышать 10 % веса ротора.</source>
        <translation>Enter the mass and angle of the trial weight in plane 1. Its centrifugal force must not exceed 10 % of the rotor weight.</translation>
    </message>
    <message>
        <source>Установите пробный груз в плоскость 1 и проведите пуск А1/B1.</source>
        <translation>Fit the trial weight in plane 1 and make run A1/B1.</translation>
    </message>
    <message>
        <source>Снимите пробный груз из плоскости 1. Введите массу и угол пробного груза в плоскости 2.</source>
        <translation>Remove the trial weight from plane 1. Enter the mass and angle of the trial weight in plane 2.</translation>
    </message>
    <message>
        <source>Установите пробный груз в плоскость 2 и проведите пуск А2/B2.</source>
        <translation>Fit the trial weight in plane 2 and make run A2/B2.</translation>
    </message>
    <message>
        <source>Снимите пробный груз из плоскости 2 и установите корректирующие грузы в обе плоскости. Если установлены другие грузы, введите фактические массы и углы.</source>
        <translation>Remove the trial weight from plane 2 and fit the correction weights in both planes. If other weights were fitted, enter the actual masses and angles.</translation>
    </message>
    <message>
        <source>С корректирующими грузами проведите контрольный пуск или введите его результат вручную.</source>
        <translation>With the correction weights fitted, make the check run or type its result by hand.</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Начните новое исследование (Ctrl+N) и выберите метод: одна плоскость без фазы (четыре пуска), одна плоскость с фазой или две плоскости с фазой. Открыть сохранённый проект — Ctrl+O.</source>
        <translation>Start a new balancing job (Ctrl+N) and choose the method: one plane without phase (four runs), one plane with phase or two planes with phase. Open a saved project with Ctrl+O.</translation>
    </message>
    <message>
        <source>Справка: шаг %1 из %2</source>
        <translation>Help: step %1 of %2</translation>
    </message>
    <message>
        <source>%1 кН</source>
        <translation>%1 kN</translation>
    </message>
    <message>
        <source>%1 Н</source>
        <translation>%1 N</translation>
    </message>
    <message>
        <source>%1: центробежная сила %2 — %3 % веса ротора (%4)</source>
        <translation>%1: centrifugal force %2, %3 % of the rotor weight (%4)</translation>
    </message>
    <message>
        <source>Внимание! %1. Это больше 10 % веса ротора: уменьшите массу или радиус пробного груза.</source>
        <translation>Caution! %1. This is more than 10 % of the rotor weight: reduce the mass or the radius of the trial weight.</translation>
    </message>
    <message>
        <source>Ротор без новых грузов. Измерьте начальную вибрацию или введите её вручную. Коррекция рассчитывается сразу по коэффициентам влияния, сохранённым в библиотеке для этой машины, без пробных пусков.</source>
        <translation>The rotor without new weights. Measure the initial vibration or type it by hand. The correction is calculated at once from the influence coefficients stored in the library for this machine, without trial runs.</translation>
    </message>
    <message>
        <source>Установите корректирующие грузы. Рядом с каждым — его ± и ожидаемый остаток вибрации после коррекции. Если установлены другие грузы, введите фактические массы и углы.</source>
        <translation>Fit the correction weights. Beside each one are its ± and the residual vibration expected after the correction. If other weights were fitted, enter the actual masses and angles.</translation>
    </message>
    <message>
        <source>С корректирующими грузами проведите контрольный пуск. Его отклик уточнит коэффициенты в библиотеке, когда исследование будет сохранено.</source>
        <translation>With the correction weights fitted, make the check run. Its response refines the coefficients in the library when the job is saved.</translation>
    </message>
    <message>
        <source>Начальная вибрация (нулевой пуск)</source>
        <translation>Initial vibration (reference run)</translation>
    </message>
    <message>
        <source>Пробный груз в плоскости %1</source>
        <translation>Trial weight in plane %1</translation>
    </message>
    <message>
        <source>Пробный пуск с грузом в плоскости %1</source>
        <translation>Trial run with the weight in plane %1</translation>
    </message>
    <message>
        <source>Корректирующие грузы по плоскостям</source>
        <translation>Correction weights per plane</translation>
    </message>
    <message>
        <source>Три пуска с одним пробным грузом: на метке 0° (пуск А1), затем на %1° (А2) и на %2° (А3), всегда на радиусе установки. Перед каждой перестановкой остановите ротор.</source>
        <translation>Three runs with one trial weight: at the 0° mark (run A1), then at %1° (A2) and at %2° (A3), always at the mounting radius. Stop the rotor before each move.</translation>
    </message>
    <message>
        <source>Коррекция по сохранённым коэффициентам</source>
        <translation>Correction from stored coefficients</translation>
    </message>
    <message>
        <source>Исходные данные</source>
        <translation>Input data</translation>
    </message>
    <message>
        <source>Пробные грузы</source>
        <translation>Trial weights</translation>
    </message>
    <message>
        <source>Показания пусков</source>
        <translation>Readings of the runs</translation>
    </message>
    <message>
        <source>Коэффициенты влияния</source>
        <translation>Influence coefficients</translation>
    </message>
    <message>
        <source>Коррекция</source>
        <translation>Correction</translation>
    </message>
    <message>
        <source>Дисбаланс</source>
        <translation>Unbalance</translation>
    </message>
    <message>
        <source>Прочее</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Решение: корректирующие грузы по плоскостям, матрица коэффициентов влияния с её обусловленностью и ожидаемая остаточная вибрация в каждой точке.</source>
        <translation>Solution: the correction weights per plane, the influence coefficient matrix with its condition, and the expected residual vibration at every point.</translation>
    </message>
    <message>
        <source>Установите пробный груз в плоскости %1 и введите его массу и угол.</source>
        <translation>Mount the trial weight in plane %1 and type its mass and angle.</translation>
    </message>
    <message>
        <source>С корректирующими грузами во всех плоскостях проведите контрольный пуск.</source>
        <translation>With the correction weights in every plane, make the control run.</translation>
    </message>
    <message>
        <source>Пуск с пробным грузом в плоскости %1: измерьте или введите вибрацию во всех точках.</source>
        <translation>Run with the trial weight in plane %1: measure or type the vibration at every point.</translation>
    </message>
    <message>
        <source>Выберите число плоскостей коррекции, точек измерения и скоростей в параметрах ротора, затем измерьте или введите начальную вибрацию в каждой точке на каждой скорости.</source>
        <translation>Choose the number of correction planes, measurement points and speeds in the rotor parameters, then measure or type the initial vibration at every point and speed.</translation>
    </message>
</context>
<context>
    <name>sigrok</name>
    <message>
        <source>Три пуска с одним пробным грузом: на метке 0° (пуск А1), затем на %1° (А2) и на %2° (А3), всегда на радиусе установки. Перед каждой перестановкой остановите ротор.</source>
        <translation>Three runs with one trial weight: at the 0° mark (run A1), then at %1° (A2) and at %2° (A3), always at the mounting radius. Stop the rotor before each move.</translation>
    </message>
    <message>
        <source>Коррекция по сохранённым коэффициентам</source>
        <translation>Correction from stored coefficients</translation>
    </message>
    <message>
        <source>libsigrok не запустилась: %1</source>
        <translation>libsigrok did not start: %1</translation>
    </message>
    <message>
        <source>Драйвер libsigrok «%1» не запустился: %2</source>
        <translation>The libsigrok driver &quot;%1&quot; did not start: %2</translation>
    </message>
    <message>
        <source>В libsigrok нет драйвера «%1».</source>
        <translation>libsigrok has no driver &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>velkord::device::DeviceController</name>
    <message>
        <source>Прибор «%1» не запустился.</source>
        <translation>The instrument &quot;%1&quot; did not start.</translation>
    </message>
    <message>
        <source>В описании прибора «%1» нет ни одного канала.</source>
        <translation>The description of the instrument &quot;%1&quot; has no channels.</translation>
    </message>
    <message>
        <source>Связь с прибором «%1» потеряна.</source>
        <translation>Connection to the instrument &quot;%1&quot; lost.</translation>
    </message>
    <message>
        <source>Прибор «%1»: %2</source>
        <translation>Instrument &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source> (строка %1)</source>
        <translation> (line %1)</translation>
    </message>
    <message>
        <source>Нет сигнала тахометра: частота вращения не измерена. Проверьте тахометр, метку на валу и уровень срабатывания.</source>
        <translation>No tachometer signal: the rotational speed was not measured. Check the tachometer, the mark on the shaft and the trigger level.</translation>
    </message>
    <message>
        <source>Частота вращения выше верхней частоты измерения (%1 Гц): 1-я гармоника не попадает в спектр. Проверьте частоту вращения.</source>
        <translation>The rotational speed is above the upper measurement frequency (%1 Hz): the 1st harmonic is outside the spectrum. Check the rotational speed.</translation>
    </message>
    <message>
        <source>Скрипт измерения не ответил вовремя и был остановлен%1.</source>
        <translation>The measurement script did not answer in time and was stopped%1.</translation>
    </message>
    <message>
        <source>Ошибка скрипта измерения: в нём нет функции diagnose().</source>
        <translation>Measurement script error: it has no diagnose() function.</translation>
    </message>
    <message>
        <source>Ошибка скрипта измерения: %1%2</source>
        <translation>Measurement script error: %1%2</translation>
    </message>
    <message>
        <source>тахометра</source>
        <translation>tachometer</translation>
    </message>
    <message>
        <source>точки A</source>
        <translation>point A</translation>
    </message>
    <message>
        <source>точки B</source>
        <translation>point B</translation>
    </message>
    <message>
        <source>Неверный вход канала %1: «%2». Укажите целое число от 0 до %3.</source>
        <translation>Invalid input for the %1 channel: &quot;%2&quot;. Give a whole number from 0 to %3.</translation>
    </message>
    <message>
        <source>Неверная чувствительность канала %1: «%2». Допустимо от %3 до %4.</source>
        <translation>Invalid sensitivity for the %1 channel: &quot;%2&quot;. Allowed from %3 to %4.</translation>
    </message>
    <message>
        <source>В настройках: %1</source>
        <translation>In the settings: %1</translation>
    </message>
    <message>
        <source>Драйвер «%1» не найден: его описания нет в папке hw программы.</source>
        <translation>Driver &quot;%1&quot; not found: its description is not in the program&apos;s hw folder.</translation>
    </message>
    <message>
        <source>Драйвер отклонил описание прибора «%1» (%2); используется описание из %3.</source>
        <translation>The driver rejected the description of the instrument &quot;%1&quot; (%2); the description from %3 is used.</translation>
    </message>
    <message>
        <source>Описание прибора «%1» из %2 не используется: это имя уже задано в %3.</source>
        <translation>The description of the instrument &quot;%1&quot; from %2 is not used: this name is already given in %3.</translation>
    </message>
    <message>
        <source>У прибора «%1» входы от 0 до %2, а в настройках указан вход %3.</source>
        <translation>The instrument &quot;%1&quot; has inputs 0 to %2, but the settings give input %3.</translation>
    </message>
    <message>
        <source>Драйвер отклонил описание прибора «%1» (%2).</source>
        <translation>The driver rejected the description of the instrument &quot;%1&quot; (%2).</translation>
    </message>
    <message>
        <source>Скрипт измерения не найден: %1</source>
        <translation>Measurement script not found: %1</translation>
    </message>
    <message>
        <source>Скрипт измерения больше %1 КБ: %2</source>
        <translation>The measurement script is larger than %1 KB: %2</translation>
    </message>
    <message>
        <source>Скрипт измерения завершился, не передав результат.</source>
        <translation>The measurement script finished without delivering a result.</translation>
    </message>
    <message>
        <source>Для балансировки в двух плоскостях точки A и B должны быть на разных входах прибора, а сейчас обе на входе %1. Укажите в настройках вход датчика точки B.</source>
        <translation>Balancing in two planes needs points A and B on different inputs of the device, but both are on input %1 now. Set the input of point B&apos;s sensor in the settings.</translation>
    </message>
    <message>
        <source>%1 Программа подключится сама, когда прибор появится.</source>
        <translation>%1 The program will connect by itself when the instrument appears.</translation>
    </message>
    <message>
        <source>Прибор «%1» снова подключён.</source>
        <translation>The instrument &quot;%1&quot; is connected again.</translation>
    </message>
    <message>
        <source> Программа подключится сама, когда прибор появится.</source>
        <translation> The program will connect by itself when the instrument appears.</translation>
    </message>
    <message>
        <source>Библиотека скриптов измерения не читается: %1</source>
        <translation>The measurement scripts&apos; library cannot be read: %1</translation>
    </message>
    <message>
        <source>тахометр</source>
        <translation>the tachometer</translation>
    </message>
    <message>
        <source>Для этого пуска не заданы точки измерения: проверьте число плоскостей, точек и скоростей на первой странице.</source>
        <translation>This run names no measurement points: check the number of planes, points and speeds on the first page.</translation>
    </message>
    <message>
        <source>У прибора не задан вход точки %1. Укажите в настройках прибора вход датчика каждой точки измерения (device_point%1_port) и подключитесь снова.</source>
        <translation>The device has no input set for point %1. Set the input of every measurement point&apos;s sensor in the device settings (device_point%1_port) and connect again.</translation>
    </message>
    <message>
        <source>Точка %1 и %2 на одном входе прибора (%3): у каждой точки нужен свой вход. Исправьте входы в настройках прибора.</source>
        <translation>Point %1 and %2 are on the same device input (%3): each point needs an input of its own. Correct the inputs in the device settings.</translation>
    </message>
    <message>
        <source>точка %1</source>
        <translation>point %1</translation>
    </message>
    <message>
        <source>точки C</source>
        <translation>point C</translation>
    </message>
    <message>
        <source>точки D</source>
        <translation>point D</translation>
    </message>
    <message>
        <source>точки E</source>
        <translation>point E</translation>
    </message>
    <message>
        <source>точки F</source>
        <translation>point F</translation>
    </message>
    <message>
        <source>точки G</source>
        <translation>point G</translation>
    </message>
    <message>
        <source>точки H</source>
        <translation>point H</translation>
    </message>
    <message>
        <source>Набор «%1» сохранён: он начнёт действовать, когда закончится измерение.</source>
        <translation>The set-up &quot;%1&quot; is saved: it takes effect when the measurement ends.</translation>
    </message>
    <message>
        <source>Прибор «%1» подключён заново: действуют сохранённые настройки набора.</source>
        <translation>The instrument &quot;%1&quot; is connected again: the saved set-up is in effect.</translation>
    </message>
</context>
<context>
    <name>velkord::devices</name>
    <message>
        <source>Прибор не запустился.</source>
        <translation>The instrument did not start.</translation>
    </message>
    <message>
        <source>Связь с прибором потеряна.</source>
        <translation>Connection to the instrument lost.</translation>
    </message>
    <message>
        <source>В описании прибора нет ни одного канала.</source>
        <translation>The instrument description has no channels.</translation>
    </message>
    <message>
        <source>Звуковой вход не найден: проверьте, что устройство подключено.</source>
        <translation>Sound input not found: check that the device is connected.</translation>
    </message>
    <message>
        <source>Звуковой вход занят другой программой.</source>
        <translation>The sound input is in use by another program.</translation>
    </message>
    <message>
        <source>Звуковой вход не поддерживает заданную частоту дискретизации или число каналов.</source>
        <translation>The sound input does not support the set sample rate or number of channels.</translation>
    </message>
    <message>
        <source>Порт канала не существует на этом входе: проверьте номера портов в настройках.</source>
        <translation>The channel port does not exist on this input: check the port numbers in the settings.</translation>
    </message>
    <message>
        <source>Звуковой вход перестал передавать отсчёты.</source>
        <translation>The sound input stopped delivering samples.</translation>
    </message>
    <message>
        <source>Прибор не найден.</source>
        <translation>Instrument not found.</translation>
    </message>
    <message>
        <source>Прибор не принимает настройки своего описания.</source>
        <translation>The instrument does not accept the settings of its description.</translation>
    </message>
    <message>
        <source>Прибор перестал передавать данные.</source>
        <translation>The instrument stopped delivering data.</translation>
    </message>
    <message>
        <source>Файл записи сигналов не найден.</source>
        <translation>Signal recording file not found.</translation>
    </message>
    <message>
        <source>Файл не является записью сигналов измерения.</source>
        <translation>The file is not a measurement signal recording.</translation>
    </message>
    <message>
        <source>Запись сигналов обрезана или повреждена.</source>
        <translation>The signal recording is truncated or damaged.</translation>
    </message>
    <message>
        <source>В записи сигналов меньше каналов, чем портов в настройках.</source>
        <translation>The signal recording has fewer channels than the ports in the settings.</translation>
    </message>
    <message>
        <source>тахометр</source>
        <translation>tachometer</translation>
    </message>
    <message>
        <source>точка A</source>
        <translation>point A</translation>
    </message>
    <message>
        <source>точка B</source>
        <translation>point B</translation>
    </message>
    <message>
        <source>Нет импульсов тахометра: за %1 с измерения не найдено ни одной метки.</source>
        <translation>No tachometer pulses: not one mark was found in %1 s of measurement.</translation>
    </message>
    <message>
        <source>Тахометр пропускал импульсы: потеряно %1 % оборотов (%2).</source>
        <translation>The tachometer missed pulses: %1 % of the turns lost (%2).</translation>
    </message>
    <message>
        <source>Тахометр давал больше одного импульса за оборот.</source>
        <translation>The tachometer gave more than one pulse per turn.</translation>
    </message>
    <message>
        <source>Перегрузка входа: сигнал канала «%1» упирается в предел шкалы (%2 % отсчётов на пределе).</source>
        <translation>Input overload: the signal of channel “%1” reaches the end of the scale (%2 % of the samples at the limit).</translation>
    </message>
    <message>
        <source>Нет сигнала в канале «%1»: на входе постоянное значение.</source>
        <translation>No signal on channel “%1”: the input holds a constant value.</translation>
    </message>
    <message>
        <source>Сигнал тахометра слишком мал: размах %1 мВ, нужно не меньше %2 мВ.</source>
        <translation>The tachometer signal is too small: %1 mV peak to peak, at least %2 mV are needed.</translation>
    </message>
    <message>
        <source>Сигнал канала «%1» слишком мал: %2 мВ СКЗ, нужно не меньше %3 мВ — это шум входа, а не сигнал датчика.</source>
        <translation>The signal of channel “%1” is too small: %2 mV RMS, at least %3 mV are needed — this is the input&apos;s noise, not a sensor&apos;s signal.</translation>
    </message>
    <message>
        <source>Машина выбегала во время измерения: частота вращения падала на %1 % в секунду (допустимо %2 %/с).</source>
        <translation>The machine was coasting down during the measurement: the speed fell by %1 % per second (%2 %/s allowed).</translation>
    </message>
    <message>
        <source>Машина разгонялась во время измерения: частота вращения росла на %1 % в секунду (допустимо %2 %/с).</source>
        <translation>The machine was running up during the measurement: the speed rose by %1 % per second (%2 %/s allowed).</translation>
    </message>
    <message>
        <source>Частота вращения неустойчива: средние за секунду различаются на %1 % (допустимо %2 %).</source>
        <translation>The speed is unstable: the means of single seconds differ by %1 % (%2 % allowed).</translation>
    </message>
    <message>
        <source>Измеренная частота вращения %1 об/мин отличается от заданной в исходных данных %2 об/мин на %3 % (допустимо %4 %).</source>
        <translation>The measured speed %1 rpm differs from the %2 rpm of the start data by %3 % (%4 % allowed).</translation>
    </message>
    <message>
        <source>Частота вращения %1 об/мин отличается от частоты начального пуска %2 об/мин на %3 % (допустимо %4 %).</source>
        <translation>The speed %1 rpm differs from the initial run&apos;s %2 rpm by %3 % (%4 % allowed).</translation>
    </message>
    <message>
        <source>1-я гармоника (%1 Гц) не отделяется от помехи на частоте %2 Гц: время измерения слишком мало, чтобы их разделить.</source>
        <translation>The 1x (%1 Hz) cannot be separated from the interference at %2 Hz: the measurement is too short to tell them apart.</translation>
    </message>
    <message>
        <source>1-я гармоника (%1 Гц) не отделяется от помехи на соседней частоте.</source>
        <translation>The 1x (%1 Hz) cannot be separated from the interference at a neighbouring frequency.</translation>
    </message>
    <message>
        <source>Погрешность измерения «%1» не вычислена: результату нельзя доверять.</source>
        <translation>The uncertainty of “%1” could not be computed: the result cannot be trusted.</translation>
    </message>
    <message>
        <source>Проверьте датчик тахометра, его кабель, питание и отражающую метку на валу.</source>
        <translation>Check the tachometer sensor, its cable, its supply and the reflective mark on the shaft.</translation>
    </message>
    <message>
        <source>Проверьте расстояние от датчика до метки, её контраст и чистоту, уровень сигнала тахометра; повторите измерение.</source>
        <translation>Check the distance from the sensor to the mark, its contrast and cleanliness, the tachometer&apos;s signal level; measure again.</translation>
    </message>
    <message>
        <source>Метка видна дважды или датчик видит другую блестящую поверхность: закройте блик, уменьшите метку или наклоните датчик; повторите измерение.</source>
        <translation>The mark is seen twice or the sensor sees another shiny surface: cover the reflection, make the mark smaller or tilt the sensor; measure again.</translation>
    </message>
    <message>
        <source>Уменьшите усиление входа или возьмите датчик меньшей чувствительности и повторите измерение.</source>
        <translation>Lower the input gain or use a less sensitive sensor and measure again.</translation>
    </message>
    <message>
        <source>Проверьте датчик тахометра и усиление входа; повторите измерение.</source>
        <translation>Check the tachometer sensor and the input gain; measure again.</translation>
    </message>
    <message>
        <source>Проверьте, что датчик подключён и закреплён, кабель цел, усиление входа достаточно; повторите измерение.</source>
        <translation>Check that the sensor is connected and mounted, the cable intact and the input gain sufficient; measure again.</translation>
    </message>
    <message>
        <source>Проверьте привод и нагрузку машины, метку тахометра; дождитесь устойчивой частоты вращения и повторите измерение.</source>
        <translation>Check the machine&apos;s drive and load and the tachometer mark; wait for a steady speed and measure again.</translation>
    </message>
    <message>
        <source>Дождитесь, пока частота вращения установится, и повторите измерение.</source>
        <translation>Wait until the speed has settled and measure again.</translation>
    </message>
    <message>
        <source>Проверьте частоту вращения машины и метку тахометра или исправьте частоту вращения в исходных данных.</source>
        <translation>Check the machine&apos;s speed and the tachometer mark, or correct the speed in the start data.</translation>
    </message>
    <message>
        <source>Коэффициенты влияния верны только при одной частоте вращения: выведите машину на частоту начального пуска и повторите измерение.</source>
        <translation>Influence coefficients hold at one speed only: bring the machine to the initial run&apos;s speed and measure again.</translation>
    </message>
    <message>
        <source>Увеличьте время измерения до %1 с или измените частоту вращения.</source>
        <translation>Lengthen the measurement to %1 s or change the speed.</translation>
    </message>
    <message>
        <source>Помеха почти на той же частоте: измените частоту вращения.</source>
        <translation>The interference is at almost the same frequency: change the speed.</translation>
    </message>
    <message>
        <source>Проверьте сигналы вибрации и тахометра и повторите измерение.</source>
        <translation>Check the vibration and tachometer signals and measure again.</translation>
    </message>
    <message>
        <source>1-я гармоника (%1 Гц) не отделяется от помехи на частоте %2 Гц: время измерения слишком мало, чтобы их разделить; %3</source>
        <translation>The 1x (%1 Hz) cannot be separated from the interference at %2 Hz: the measurement is too short to tell them apart; %3</translation>
    </message>
    <message>
        <source>их разделит измерение не короче %1 с.</source>
        <translation>a measurement of at least %1 s would separate them.</translation>
    </message>
    <message>
        <source>их не разделит и измерение длиной 10 минут.</source>
        <translation>not even a measurement of 10 minutes would separate them.</translation>
    </message>
    <message>
        <source>1-я гармоника (%1 Гц) совпадает с частотой сети %2 Гц: сетевую наводку, если она есть на входе, нельзя отличить от вибрации; %3</source>
        <translation>The 1x (%1 Hz) coincides with the mains frequency %2 Hz: mains hum at the input, if there is any, cannot be told from the vibration; %3</translation>
    </message>
    <message>
        <source>При нынешнем времени измерения частота вращения должна отстоять от %1 Гц не меньше чем на %2 об/мин.</source>
        <translation>With the present measurement time the speed must be at least %2 rpm away from %1 Hz.</translation>
    </message>
    <message>
        <source>Если наводки на входе нет (проверьте канал при остановленной машине), измерение можно сохранить несмотря на предупреждение.</source>
        <translation>If there is no hum at the input (check the channel with the machine stopped), the reading may be kept despite the warning.</translation>
    </message>
    <message>
        <source>Канал «%1» выдаёт недопустимые отсчёты (не числа): %2 % отсчётов — данные прибора по этому каналу непригодны.</source>
        <translation>Channel &quot;%1&quot; delivers invalid samples (not numbers): %2 % of the samples; the instrument&apos;s data on this channel cannot be used.</translation>
    </message>
    <message>
        <source>Это неисправность прибора или его драйвера, а не датчика: переподключите прибор, проверьте его настройки (формат отсчётов) и повторите измерение.</source>
        <translation>This is a fault of the instrument or its driver, not of the sensor: reconnect the instrument, check its settings (the sample format) and measure again.</translation>
    </message>
</context>
<context>
    <name>velkord::drivers::sigrok::SigrokDevice</name>
    <message>
        <source>Канал «%1»: порт %2, а у прибора порты 0–%3 (%4).</source>
        <translation>Channel &quot;%1&quot;: port %2, but the instrument has ports 0–%3 (%4).</translation>
    </message>
    <message>
        <source>В описании прибора нет ни одного канала.</source>
        <translation>The instrument description has no channels.</translation>
    </message>
    <message>
        <source>У прибора нет аналогового канала «%1» (есть: %2).</source>
        <translation>The instrument has no analogue channel &quot;%1&quot; (it has: %2).</translation>
    </message>
    <message>
        <source>Не подключён ни один прибор драйвера libsigrok «%1».</source>
        <translation>No instrument of the libsigrok driver &quot;%1&quot; is connected.</translation>
    </message>
    <message>
        <source>Нет прибора драйвера libsigrok «%1» по адресу «%2».</source>
        <translation>No instrument of the libsigrok driver &quot;%1&quot; at the address &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>Прибор не открывается (%1): возможно, он занят другой программой.</source>
        <translation>The instrument does not open (%1): another program may be using it.</translation>
    </message>
    <message>
        <source>Прибор не принимает частоту дискретизации %1 Гц (%2).</source>
        <translation>The instrument does not accept the sample rate %1 Hz (%2).</translation>
    </message>
    <message>
        <source>Прибор не сообщает частоту дискретизации: задайте «samplerate» в описании.</source>
        <translation>The instrument does not report its sample rate: give &quot;samplerate&quot; in the description.</translation>
    </message>
    <message>
        <source>Прибор работает на %1 Гц вместо заданных %2 Гц.</source>
        <translation>The instrument runs at %1 Hz instead of the set %2 Hz.</translation>
    </message>
    <message>
        <source>У прибора нет группы каналов «%1».</source>
        <translation>The instrument has no channel group &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Настройка «%1» канала «%2» неизвестна libsigrok или задана не в том виде.</source>
        <translation>The setting &quot;%1&quot; of the channel &quot;%2&quot; is unknown to libsigrok or given in the wrong form.</translation>
    </message>
    <message>
        <source>Прибор не принимает настройку «%1» канала «%2» (%3).</source>
        <translation>The instrument does not accept the setting &quot;%1&quot; of the channel &quot;%2&quot; (%3).</translation>
    </message>
    <message>
        <source>Сбор данных не запускается (%1).</source>
        <translation>Data acquisition does not start (%1).</translation>
    </message>
    <message>
        <source>Прибор передаёт отдельные кадры, а не непрерывный поток.</source>
        <translation>The instrument delivers single frames, not a continuous stream.</translation>
    </message>
    <message>
        <source>Сеанс libsigrok завершён извне.</source>
        <translation>The libsigrok session was ended from outside.</translation>
    </message>
    <message>
        <source>Прибор перестал передавать данные (отключён?).</source>
        <translation>The instrument stopped delivering data (disconnected?).</translation>
    </message>
    <message>
        <source>Файл сигналов «%1» не читается.</source>
        <translation>The signal file &quot;%1&quot; cannot be read.</translation>
    </message>
    <message>
        <source>В libsigrok нет модуля ввода «%1».</source>
        <translation>libsigrok has no input module &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Модуль ввода libsigrok «%1» не запускается.</source>
        <translation>The libsigrok input module &quot;%1&quot; does not start.</translation>
    </message>
    <message>
        <source>«%1» не читается как файл %2 (%3).</source>
        <translation>&quot;%1&quot; cannot be read as a %2 file (%3).</translation>
    </message>
    <message>
        <source>В файле отдельные кадры, а не непрерывный поток.</source>
        <translation>The file holds single frames, not a continuous stream.</translation>
    </message>
    <message>
        <source>В файле сигналов нет частоты дискретизации.</source>
        <translation>The signal file has no sample rate.</translation>
    </message>
    <message>
        <source>«%1» не читается как файл %2.</source>
        <translation>&quot;%1&quot; cannot be read as a %2 file.</translation>
    </message>
</context>
<context>
    <name>velkord::drivers::soundcard::SoundCardDevice</name>
    <message>
        <source>В системе нет звуковых входов.</source>
        <translation>The system has no sound inputs.</translation>
    </message>
    <message>
        <source>Нет входа «%1»; есть: %2.</source>
        <translation>No input &quot;%1&quot;; there are: %2.</translation>
    </message>
    <message>
        <source>ни одного</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Вход «%1»: запрошено %2 Гц, %3 кан.; вход даёт %4–%5 Гц, до %6 кан.</source>
        <translation>Input &quot;%1&quot;: %2 Hz, %3 ch. requested; the input gives %4–%5 Hz, up to %6 ch.</translation>
    </message>
    <message>
        <source>Канал «%1»: порт %2, а у входа «%3» каналы 0–%4.</source>
        <translation>Channel &quot;%1&quot;: port %2, but the input &quot;%3&quot; has channels 0–%4.</translation>
    </message>
    <message>
        <source>Вход «%1».</source>
        <translation>Input &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Вход «%1» пропал во время работы.</source>
        <translation>The input &quot;%1&quot; disappeared while running.</translation>
    </message>
    <message>
        <source>Вход «%1» отключён во время работы.</source>
        <translation>The input &quot;%1&quot; was disconnected while running.</translation>
    </message>
    <message>
        <source>Вход «%1» не передаёт отсчёты дольше %2 с.</source>
        <translation>The input &quot;%1&quot; has delivered no samples for longer than %2 s.</translation>
    </message>
    <message>
        <source>Частота вращения %1 Гц ниже %2 Гц (дважды частота среза входа %3 Гц), а вход не откалиброван: амплитуда и фаза вибрации искажены фильтром входа. Откалибруйте вход (velkord_sound_calibrate).</source>
        <translation>The speed %1 Hz is below %2 Hz (twice the input&apos;s corner %3 Hz) and the input is not calibrated: the vibration&apos;s amplitude and phase are distorted by the input&apos;s filter. Calibrate the input (velkord_sound_calibrate).</translation>
    </message>
    <message>
        <source>Частота вращения %1 Гц слишком низка для этого входа: по калибровке он ослабляет сигнал на %2 дБ, поправка восстанавливает не больше 3 дБ.</source>
        <translation>The speed %1 Hz is too low for this input: by its calibration it attenuates the signal by %2 dB, the correction restores at most 3 dB.</translation>
    </message>
    <message>
        <source>Вход «%1» не открылся; входы в системе: %2.</source>
        <translation>The input &quot;%1&quot; did not open; inputs in the system: %2.</translation>
    </message>
    <message>
        <source>Частота вращения %1 Гц ниже %2 Гц (дважды частота среза входа %3 Гц), а вход не откалиброван: амплитуда и фаза вибрации искажены фильтром входа. Откалибруйте вход (настройки прибора: «Калибровка входа через петлю»).</source>
        <translation>The speed %1 Hz is below %2 Hz (twice the input&apos;s corner %3 Hz) and the input is not calibrated: the vibration&apos;s amplitude and phase are distorted by the input&apos;s filter. Calibrate the input (device settings: “Input calibration through a loop”).</translation>
    </message>
</context>
<context>
    <name>velkord::session</name>
    <message>
        <source>%1: нужна конечная неотрицательная масса, а не %2.</source>
        <translation>%1: a finite non-negative mass is needed, not %2.</translation>
    </message>
    <message>
        <source>%1: нужен конечный угол в градусах, а не %2.</source>
        <translation>%1: a finite angle in degrees is needed, not %2.</translation>
    </message>
    <message>
        <source>%1: нужно конечное положительное число, а не %2.</source>
        <translation>%1: a finite positive number is needed, not %2.</translation>
    </message>
    <message>
        <source>Число мест установки: нужно целое число от 1 до %1, а не %2.</source>
        <translation>Number of mounting positions: a whole number from 1 to %1 is needed, not %2.</translation>
    </message>
    <message>
        <source>Угол %1° не совпадает ни с одним из %2 мест установки; разложить груз между ними можно только при трёх местах и больше.</source>
        <translation>The angle %1° matches none of the %2 mounting positions; a weight can be split between them only with three positions or more.</translation>
    </message>
    <message>
        <source>Углы %1° и %2° совпадают или противоположны: груз между ними не разложить. Выберите два угла по обе стороны от угла коррекции.</source>
        <translation>The angles %1° and %2° coincide or are opposite: the weight cannot be split between them. Choose two angles on either side of the correction angle.</translation>
    </message>
    <message>
        <source>Угол коррекции %1° не лежит между углами %2° и %3°: выберите два угла по обе стороны от него (ближе чем на 180° друг к другу).</source>
        <translation>The correction angle %1° does not lie between the angles %2° and %3°: choose two angles on either side of it (less than 180° apart).</translation>
    </message>
    <message>
        <source>Нет грузов для сложения.</source>
        <translation>No weights to add up.</translation>
    </message>
    <message>
        <source>Груз %1: нужна конечная неотрицательная масса, а не %2.</source>
        <translation>Weight %1: a finite non-negative mass is needed, not %2.</translation>
    </message>
    <message>
        <source>Груз %1: нужен конечный угол в градусах, а не %2.</source>
        <translation>Weight %1: a finite angle in degrees is needed, not %2.</translation>
    </message>
    <message>
        <source>Масса коррекции</source>
        <translation>Correction mass</translation>
    </message>
    <message>
        <source>Угол коррекции</source>
        <translation>Correction angle</translation>
    </message>
    <message>
        <source>Угол первого места</source>
        <translation>Angle of the first position</translation>
    </message>
    <message>
        <source>Первый угол</source>
        <translation>First angle</translation>
    </message>
    <message>
        <source>Второй угол</source>
        <translation>Second angle</translation>
    </message>
    <message>
        <source>Масса груза</source>
        <translation>Weight mass</translation>
    </message>
    <message>
        <source>Прежний радиус</source>
        <translation>Former radius</translation>
    </message>
    <message>
        <source>Новый радиус</source>
        <translation>New radius</translation>
    </message>
    <message>
        <source>Шаг набора грузов</source>
        <translation>Weight increment</translation>
    </message>
    <message>
        <source>Масса коррекции плоскости 1</source>
        <translation>Plane 1 correction mass</translation>
    </message>
    <message>
        <source>Угол коррекции плоскости 1</source>
        <translation>Plane 1 correction angle</translation>
    </message>
    <message>
        <source>Масса коррекции плоскости 2</source>
        <translation>Plane 2 correction mass</translation>
    </message>
    <message>
        <source>Угол коррекции плоскости 2</source>
        <translation>Plane 2 correction angle</translation>
    </message>
    <message>
        <source>Неизвестная единица «%1». Известны: %2.</source>
        <translation>Unknown unit &quot;%1&quot;. Known units: %2.</translation>
    </message>
    <message>
        <source>Единицы «%1» и «%2» несовместимы.</source>
        <translation>The units &quot;%1&quot; and &quot;%2&quot; are not compatible.</translation>
    </message>
    <message>
        <source>Пересчёт единиц: нужно конечное число, а не %1.</source>
        <translation>Unit conversion: a finite number is needed, not %1.</translation>
    </message>
    <message>
        <source>Для пересчёта «%1» в «%2» нужна положительная частота, а не %3 Гц.</source>
        <translation>Converting &quot;%1&quot; to &quot;%2&quot; needs a positive frequency, not %3 Hz.</translation>
    </message>
    <message>
        <source>мм/с СКЗ</source>
        <translation>mm/s RMS</translation>
    </message>
    <message>
        <source>мм/с пик</source>
        <translation>mm/s peak</translation>
    </message>
    <message>
        <source>дюйм/с СКЗ</source>
        <translation>in/s RMS</translation>
    </message>
    <message>
        <source>дюйм/с пик</source>
        <translation>in/s peak</translation>
    </message>
    <message>
        <source>мкм размах</source>
        <translation>µm pk-pk</translation>
    </message>
    <message>
        <source>мил размах</source>
        <translation>mil pk-pk</translation>
    </message>
    <message>
        <source>м/с² СКЗ</source>
        <translation>m/s² RMS</translation>
    </message>
    <message>
        <source>g пик</source>
        <translation>g peak</translation>
    </message>
    <message>
        <source>г</source>
        <translation>g</translation>
    </message>
    <message>
        <source>унц</source>
        <translation>oz</translation>
    </message>
    <message>
        <source>кг</source>
        <translation>kg</translation>
    </message>
    <message>
        <source>фунт</source>
        <translation>lb</translation>
    </message>
    <message>
        <source>мм</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>дюйм</source>
        <translation>in</translation>
    </message>
    <message>
        <source>мм/с</source>
        <translation>mm/s</translation>
    </message>
    <message>
        <source>СКЗ</source>
        <translation>RMS</translation>
    </message>
    <message>
        <source>г·мм</source>
        <translation>g·mm</translation>
    </message>
    <message>
        <source>мм/с/г</source>
        <translation>mm/s/g</translation>
    </message>
    <message>
        <source>Зона вибрации: нужна конечная неотрицательная скорость вибрации, а не %1.</source>
        <translation>Vibration zone: a finite non-negative vibration velocity is needed, not %1.</translation>
    </message>
    <message>
        <source>Группа машин: 1 или 2, а не %1.</source>
        <translation>Machine group: 1 or 2, not %1.</translation>
    </message>
    <message>
        <source>Фундамент: «rigid» (жёсткий) или «flexible» (податливый), а не «%1».</source>
        <translation>Foundation: &quot;rigid&quot; or &quot;flexible&quot;, not &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Зона вибрации не определена.</source>
        <translation>The vibration zone is not determined.</translation>
    </message>
    <message>
        <source>Проверка пробного пуска: нужны конечные числа, а не %1.</source>
        <translation>Trial run check: finite numbers are needed, not %1.</translation>
    </message>
    <message>
        <source>Проверка пробного пуска: амплитуды не бывают отрицательными (%1, %2).</source>
        <translation>Trial run check: amplitudes cannot be negative (%1, %2).</translation>
    </message>
    <message>
        <source>Остаточный дисбаланс %1 г·мм при допустимом %2 г·мм%3 (G %4): %5, снижение на %6 %</source>
        <translation>Residual unbalance %1 g·mm against a permissible %2 g·mm%3 (G %4): %5, reduced by %6 %</translation>
    </message>
    <message>
        <source> на плоскость</source>
        <translation> per plane</translation>
    </message>
    <message>
        <source>в допуске</source>
        <translation>within tolerance</translation>
    </message>
    <message>
        <source>вне допуска</source>
        <translation>out of tolerance</translation>
    </message>
    <message>
        <source>Отверстия заданы для %1 плоскостей, а плоскостей %2.</source>
        <translation>Holes are given for %1 planes, but there are %2 planes.</translation>
    </message>
    <message>
        <source>Не задано ни одного груза из набора.</source>
        <translation>No stock weight is given.</translation>
    </message>
    <message>
        <source>Масса груза из набора должна быть больше нуля.</source>
        <translation>A stock weight&apos;s mass must be above zero.</translation>
    </message>
    <message>
        <source>В плоскости %1 не задано ни одного отверстия.</source>
        <translation>Plane %1 has no hole.</translation>
    </message>
    <message>
        <source>Угол отверстия в плоскости %1 не число.</source>
        <translation>A hole angle in plane %1 is not a number.</translation>
    </message>
    <message>
        <source>Число грузов в плоскости %1 не может быть отрицательным.</source>
        <translation>The number of weights in plane %1 cannot be negative.</translation>
    </message>
    <message>
        <source>В плоскости %1 слишком много вариантов установки (%2): уменьшите число грузов на плоскость или размеров в наборе.</source>
        <translation>Plane %1 has too many ways to load it (%2): allow fewer weights per plane or fewer stock sizes.</translation>
    </message>
    <message>
        <source>За отведённое время не найдено ни одного размещения грузов.</source>
        <translation>No placement of the weights was found in the time allowed.</translation>
    </message>
    <message>
        <source>Минимаксный расчёт не нашёл решения: %1</source>
        <translation>The min-max calculation found no solution: %1</translation>
    </message>
    <message>
        <source>Нет ни одной строки коэффициентов влияния.</source>
        <translation>There is no row of influence coefficients.</translation>
    </message>
    <message>
        <source>Нет ни одной плоскости коррекции.</source>
        <translation>There is no correction plane.</translation>
    </message>
    <message>
        <source>В строке %1 коэффициентов %2, а плоскостей %3.</source>
        <translation>Row %1 has %2 coefficients, but there are %3 planes.</translation>
    </message>
    <message>
        <source>Коэффициент влияния строки %1, плоскости %2 не число.</source>
        <translation>The influence coefficient of row %1, plane %2 is not a number.</translation>
    </message>
    <message>
        <source>Начальных вибраций %1, а строк коэффициентов %2.</source>
        <translation>There are %1 initial vibrations but %2 rows of coefficients.</translation>
    </message>
    <message>
        <source>Начальная вибрация строки %1 не число.</source>
        <translation>The initial vibration of row %1 is not a number.</translation>
    </message>
    <message>
        <source>Весов строк %1, а строк %2.</source>
        <translation>There are %1 row weights but %2 rows.</translation>
    </message>
    <message>
        <source>Вес строки %1 должен быть положительным числом.</source>
        <translation>The weight of row %1 must be a positive number.</translation>
    </message>
    <message>
        <source>Предельных масс %1, а плоскостей %2.</source>
        <translation>There are %1 mass limits but %2 planes.</translation>
    </message>
    <message>
        <source>Предельная масса плоскости %1 должна быть больше нуля.</source>
        <translation>The mass limit of plane %1 must be above zero.</translation>
    </message>
    <message>
        <source>Предельные массы учитываются минимаксным расчётом; для метода наименьших квадратов уберите их или задайте регуляризацию.</source>
        <translation>Mass limits apply to the min-max calculation; for least squares remove them or set a regularization.</translation>
    </message>
    <message>
        <source>Регуляризация должна быть неотрицательным числом.</source>
        <translation>The regularization must be a non-negative number.</translation>
    </message>
    <message>
        <source>Регуляризация применяется в методе наименьших квадратов; в минимаксном расчёте ограничьте массы плоскостей.</source>
        <translation>Regularization applies to least squares; in the min-max calculation limit the planes’ masses.</translation>
    </message>
    <message>
        <source>Число сторон многоугольника должно быть от 8 до 1024.</source>
        <translation>The polygon must have 8 to 1024 sides.</translation>
    </message>
    <message>
        <source>Ни одна плоскость не влияет на вибрацию: коэффициенты влияния нулевые.</source>
        <translation>No plane affects the vibration: the influence coefficients are zero.</translation>
    </message>
    <message>
        <source>Грузы получились бесконечными: коэффициенты влияния слишком малы по сравнению с вибрацией. Проверьте их единицы и пробные пуски.</source>
        <translation>The weights came out infinite: the influence coefficients are too small against the vibration. Check their units and the trial runs.</translation>
    </message>
    <message>
        <source>задача не ограничена или несовместна</source>
        <translation>the problem is unbounded or infeasible</translation>
    </message>
    <message>
        <source>симплекс-метод не сошёлся</source>
        <translation>the simplex method did not converge</translation>
    </message>
    <message>
        <source>Число плоскостей коррекции: от 1 до 8, а не %1.</source>
        <translation>Number of correction planes: 1 to 8, not %1.</translation>
    </message>
    <message>
        <source>Число точек измерения: от 1 до 8, а не %1.</source>
        <translation>Number of measurement points: 1 to 8, not %1.</translation>
    </message>
    <message>
        <source>Число скоростей: от 1 до 4, а не %1.</source>
        <translation>Number of speeds: 1 to 4, not %1.</translation>
    </message>
    <message>
        <source>Точек измерения на всех скоростях (%1 × %2) меньше, чем плоскостей (%3): плоскости не разделить. Добавьте точки или скорости либо уберите плоскости.</source>
        <translation>There are fewer measurement points over all speeds (%1 × %2) than planes (%3): the planes cannot be told apart. Add points or speeds, or remove planes.</translation>
    </message>
    <message>
        <source>Масса пробного груза в плоскости %1 должна быть больше нуля.</source>
        <translation>The trial mass in plane %1 must be above zero.</translation>
    </message>
    <message>
        <source>Нет показания точки %1 пробного пуска плоскости %2.</source>
        <translation>There is no reading at point %1 in the trial run of plane %2.</translation>
    </message>
    <message>
        <source>Плоскости %1 действуют на вибрацию во всех точках одинаково: их грузы не разделить. Уберите одну из этих плоскостей, добавьте точку или скорость, где они различаются, или задайте регуляризацию.</source>
        <translation>Planes %1 act alike on the vibration at every point: their weights cannot be told apart. Remove one of these planes, add a point or speed where they differ, or set a regularization.</translation>
    </message>
    <message>
        <source>положения опор и плоскостей заданы не полностью</source>
        <translation>the positions of bearings and planes are incomplete</translation>
    </message>
    <message>
        <source>опоры A и B в одном месте</source>
        <translation>bearings A and B are in one place</translation>
    </message>
    <message>
        <source>плоскости коррекции 1 и 2 в одном месте</source>
        <translation>correction planes 1 and 2 are in one place</translation>
    </message>
    <message>
        <source>Доводка дополнительными контрольными пусками есть только у методов с измерением фазы.</source>
        <translation>Trimming with further check runs is only for the methods with phase.</translation>
    </message>
    <message>
        <source>Сначала проведите контрольный пуск: без его вибрации дополнительную коррекцию не рассчитать.</source>
        <translation>Make the check run first: without its vibration the further correction cannot be calculated.</translation>
    </message>
    <message>
        <source>Дополнительная коррекция после контрольного пуска не рассчитана: нажмите «Рассчитать» на странице контрольного пуска.</source>
        <translation>The further correction after the check run is not calculated: press &quot;Calculate&quot; on the check run&apos;s page.</translation>
    </message>
    <message>
        <source>Нет прежнего контрольного пуска, к которому можно вернуться.</source>
        <translation>There is no previous check run to go back to.</translation>
    </message>
    <message>
        <source>Диаметр сверла</source>
        <translation>Drill diameter</translation>
    </message>
    <message>
        <source>Плотность материала</source>
        <translation>Material density</translation>
    </message>
    <message>
        <source>Наибольшая масса на место</source>
        <translation>Largest mass on a place</translation>
    </message>
    <message>
        <source>Нет грузов: перечислите массы имеющихся грузов.</source>
        <translation>No weights: list the masses of the weights at hand.</translation>
    </message>
    <message>
        <source>Масса имеющегося груза</source>
        <translation>Mass of a weight at hand</translation>
    </message>
    <message>
        <source>Слишком много разных грузов для перебора (%1 вариантов): оставьте в списке только подходящие.</source>
        <translation>Too many different weights to try every choice (%1 choices): keep only the suitable ones in the list.</translation>
    </message>
    <message>
        <source>на место %1 нужно %2, а помещается не больше %3</source>
        <translation>place %1 needs %2 but takes at most %3</translation>
    </message>
    <message>
        <source>грузов всего %1 из нужных %2</source>
        <translation>only %1 of weights for the %2 needed</translation>
    </message>
    <message>
        <source>Для плоскости %1 не задано ни одного груза из набора.</source>
        <translation>No stock weight is given for plane %1.</translation>
    </message>
</context>
<context>
    <name>velkord::session::DoubtfulReadings</name>
    <message>
        <source>нет импульсов тахометра</source>
        <translation>no tachometer pulses</translation>
    </message>
    <message>
        <source>пропуски импульсов тахометра</source>
        <translation>tachometer pulses missed</translation>
    </message>
    <message>
        <source>лишние импульсы тахометра</source>
        <translation>extra tachometer pulses</translation>
    </message>
    <message>
        <source>перегрузка входа</source>
        <translation>input overload</translation>
    </message>
    <message>
        <source>нет сигнала</source>
        <translation>no signal</translation>
    </message>
    <message>
        <source>слишком слабый сигнал</source>
        <translation>signal too weak</translation>
    </message>
    <message>
        <source>разгон или выбег</source>
        <translation>run-up or coast-down</translation>
    </message>
    <message>
        <source>неустойчивая частота вращения</source>
        <translation>unstable speed</translation>
    </message>
    <message>
        <source>частота вращения не та, что задана</source>
        <translation>speed not the one given</translation>
    </message>
    <message>
        <source>частота вращения не та, что в начальном пуске</source>
        <translation>speed not the initial run&apos;s</translation>
    </message>
    <message>
        <source>1-я гармоника не отделена от помехи</source>
        <translation>1x not separated from interference</translation>
    </message>
    <message>
        <source>погрешность не вычислена</source>
        <translation>uncertainty not computed</translation>
    </message>
    <message>
        <source>причина не указана</source>
        <translation>cause not given</translation>
    </message>
    <message>
        <source>недопустимые отсчёты прибора</source>
        <translation>invalid samples from the instrument</translation>
    </message>
</context>
<context>
    <name>velkord::drivers::soundcard::SignalHealth</name>
    <message>
        <source>Перегрузка входа: сигнал канала «%1» достигает предела шкалы (%2 В). Уменьшите усиление входа или чувствительность датчика.</source>
        <translation>Input overload: the signal of the channel &quot;%1&quot; reaches full scale (%2 V). Lower the input gain or the sensor sensitivity.</translation>
    </message>
    <message>
        <source>Нет сигнала в канале «%1»: проверьте подключение датчика.</source>
        <translation>No signal in the channel &quot;%1&quot;: check the sensor connection.</translation>
    </message>
    <message>
        <source>Сигнал канала «%1» слишком мал (размах %2 мВ, нужно не меньше %3 мВ): проверьте датчик и усиление входа.</source>
        <translation>The signal of the channel &quot;%1&quot; is too small (%2 mV peak-to-peak, at least %3 mV needed): check the sensor and the input gain.</translation>
    </message>
    <message>
        <source>Нет импульсов тахометра дольше двух оборотов: проверьте датчик тахометра и отражающую метку.</source>
        <translation>No tachometer pulses for longer than two revolutions: check the tachometer sensor and the reflective mark.</translation>
    </message>
    <message>
        <source>Тахометр даёт больше одного импульса за оборот: метка видна дважды или датчик видит другую отражающую поверхность.</source>
        <translation>The tachometer gives more than one pulse per revolution: the mark is seen twice or the sensor sees another reflective surface.</translation>
    </message>
    <message>
        <source>Частота вращения нестабильна: разброс %1 % за последние %2 с больше допустимых %3 %.</source>
        <translation>The rotational speed is unstable: a spread of %1 % over the last %2 s exceeds the permissible %3 %.</translation>
    </message>
    <message>
        <source>тахометр</source>
        <translation>tachometer</translation>
    </message>
    <message>
        <source>точка A</source>
        <translation>point A</translation>
    </message>
    <message>
        <source>точка B</source>
        <translation>point B</translation>
    </message>
    <message>
        <source>Частота вращения %1 Гц ниже %2 Гц (дважды частота среза входа %3 Гц), а вход не откалиброван: амплитуда и фаза вибрации искажены фильтром входа. Откалибруйте вход (velkord_sound_calibrate).</source>
        <translation>The rotational speed %1 Hz is below %2 Hz (twice the input&apos;s cut-off frequency %3 Hz), and the input is not calibrated: the vibration amplitude and phase are distorted by the input filter. Calibrate the input (velkord_sound_calibrate).</translation>
    </message>
    <message>
        <source>Частота вращения %1 Гц слишком низка для этого входа: по калибровке он ослабляет сигнал на %2 дБ, поправка восстанавливает не больше 3 дБ.</source>
        <translation>The rotational speed %1 Hz is too low for this input: by its calibration it attenuates the signal by %2 dB, and the correction restores no more than 3 dB.</translation>
    </message>
    <message>
        <source>Частота вращения %1 Гц ниже %2 Гц (дважды частота среза входа %3 Гц), а вход не откалиброван: амплитуда и фаза вибрации искажены фильтром входа. Откалибруйте вход (настройки прибора: «Калибровка входа через петлю»).</source>
        <translation>The rotational speed %1 Hz is below %2 Hz (twice the input&apos;s cut-off frequency %3 Hz), and the input is not calibrated: the vibration amplitude and phase are distorted by the input filter. Calibrate the input (device settings: “Input calibration through a loop”).</translation>
    </message>
</context>
<context>
    <name>DeviceSetup</name>
    <message>
        <source>Нет канала «%1».</source>
        <translation>There is no channel &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Калибровка уже идёт.</source>
        <translation>A calibration is already running.</translation>
    </message>
    <message>
        <source>Калибровка через петлю — только для звуковой карты.</source>
        <translation>The loop calibration is for sound cards only.</translation>
    </message>
</context>
<context>
    <name>DeviceSetupEditor</name>
    <message>
        <source>Вход по умолчанию системы</source>
        <translation>The system&apos;s default input</translation>
    </message>
    <message>
        <source>%1 — %2 кан.</source>
        <translation>%1 — %2 ch.</translation>
    </message>
    <message>
        <source>Подключите этот набор и подайте эталон на вход точки A.</source>
        <translation>Connect this set-up and apply the reference to the input of point A.</translation>
    </message>
    <message>
        <source>Калибратор 1 g проверяет акселерометр: укажите в настройках датчик точки A.</source>
        <translation>A 1 g calibrator checks an accelerometer: set point A&apos;s sensor in the settings.</translation>
    </message>
    <message>
        <source>Введите напряжение эталона в вольтах СКЗ.</source>
        <translation>Enter the reference voltage in volts RMS.</translation>
    </message>
    <message>
        <source>Эталон перегружает вход: уменьшите усиление входа.</source>
        <translation>The reference overloads the input: reduce the input gain.</translation>
    </message>
    <message>
        <source>Эталон на точке A не виден (меньше 1 % шкалы): проверьте подключение.</source>
        <translation>The reference is not seen at point A (below 1 % of full scale): check the connection.</translation>
    </message>
    <message>
        <source>Полная шкала по эталону: %1 В. Сохраните набор и подключите его снова.</source>
        <translation>Full scale from the reference: %1 V. Save the set-up and connect it again.</translation>
    </message>
    <message>
        <source>Вход не откалиброван.</source>
        <translation>The input is not calibrated.</translation>
    </message>
    <message>
        <source>Калибровка входа: %1 точек, от %2 до %3 Гц.</source>
        <translation>Input calibration: %1 points, from %2 to %3 Hz.</translation>
    </message>
    <message>
        <source>Набор: звуковая карта</source>
        <translation>Set-up: sound card</translation>
    </message>
    <message>
        <source>Набор: USB-осциллограф</source>
        <translation>Set-up: USB oscilloscope</translation>
    </message>
    <message>
        <source>Название набора</source>
        <translation>Set-up name</translation>
    </message>
    <message>
        <source>Ноутбук + USB-карта</source>
        <translation>Laptop + USB card</translation>
    </message>
    <message>
        <source>Звуковой вход</source>
        <translation>Sound input</translation>
    </message>
    <message>
        <source>«%1» (сейчас не найден)</source>
        <translation>&quot;%1&quot; (not found now)</translation>
    </message>
    <message>
        <source>Частоты дискретизации входа: %1 Гц.</source>
        <translation>The input&apos;s sample rates: %1 Hz.</translation>
    </message>
    <message>
        <source>Частота дискретизации, Гц</source>
        <translation>Sample rate, Hz</translation>
    </message>
    <message>
        <source>Число каналов (пусто: как у входа)</source>
        <translation>Channels (blank: the input&apos;s own)</translation>
    </message>
    <message>
        <source>Полная шкала входа, В</source>
        <translation>Input full scale, V</translation>
    </message>
    <message>
        <source>Частота среза входа, Гц</source>
        <translation>Input corner frequency, Hz</translation>
    </message>
    <message>
        <source>Длина блока, с</source>
        <translation>Block length, s</translation>
    </message>
    <message>
        <source>Допустимая нестабильность оборотов, %</source>
        <translation>Permissible speed instability, %</translation>
    </message>
    <message>
        <source>Сбросить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Полная шкала по эталону на точке A</source>
        <translation>Full scale from a reference at point A</translation>
    </message>
    <message>
        <source>Напряжение, В СКЗ</source>
        <translation>Voltage, V RMS</translation>
    </message>
    <message>
        <source>Калибратор 1 g, 159,2 Гц</source>
        <translation>1 g calibrator, 159.2 Hz</translation>
    </message>
    <message>
        <source>Определить</source>
        <translation>Determine</translation>
    </message>
    <message>
        <source>Найденный прибор</source>
        <translation>Instrument found</translation>
    </message>
    <message>
        <source>Выберите прибор</source>
        <translation>Select an instrument</translation>
    </message>
    <message>
        <source>Драйвер libsigrok</source>
        <translation>libsigrok driver</translation>
    </message>
    <message>
        <source>Подключение (пусто: любое)</source>
        <translation>Connection (blank: any)</translation>
    </message>
    <message>
        <source>Частота дискретизации, Гц (пусто: прибора)</source>
        <translation>Sample rate, Hz (blank: the instrument&apos;s)</translation>
    </message>
    <message>
        <source>Каналы по портам, через запятую</source>
        <translation>Channels by port, comma-separated</translation>
    </message>
    <message>
        <source>Настройки каналов (JSON)</source>
        <translation>Channel settings (JSON)</translation>
    </message>
    <message>
        <source>Заменить файл</source>
        <translation>Replace the file</translation>
    </message>
    <message>
        <source>Сохранить набор</source>
        <translation>Save set-up</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Калибровка входа %1: %2 точек, от %3 до %4 Гц.</source>
        <translation>Calibration of input %1: %2 points, from %3 to %4 Hz.</translation>
    </message>
    <message>
        <source>Выход для петли</source>
        <translation>Output for the loop</translation>
    </message>
    <message>
        <source>Выход по умолчанию системы</source>
        <translation>System default output</translation>
    </message>
    <message>
        <source>Опорный вход / измеряемый вход</source>
        <translation>Reference input / measured input</translation>
    </message>
    <message>
        <source>вход %1</source>
        <translation>input %1</translation>
    </message>
    <message>
        <source>Калибровать</source>
        <translation>Calibrate</translation>
    </message>
    <message>
        <source>Прервать</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Идёт калибровка: %1 %</source>
        <translation>Calibrating: %1 %</translation>
    </message>
    <message>
        <source>Сохранить калибровку в набор</source>
        <translation>Save the calibration into the set-up</translation>
    </message>
    <message>
        <source>Калибровка входа через петлю: соедините выход звуковой карты с её входом (канал выхода 1 — со входом 1, канал 2 — со входом 2), датчики на это время отсоедините. Опорный вход получает импульсы, измеряемый — тон от 2 до 1000 Гц; около 30 секунд.</source>
        <translation>Input calibration through a loop: connect the sound card&apos;s output to its input (output channel 1 to input 1, channel 2 to input 2) and disconnect the sensors meanwhile. The reference input receives pulses, the measured one a tone from 2 to 1000 Hz; about 30 seconds.</translation>
    </message>
</context>
<context>
    <name>DeviceSetups</name>
    <message>
        <source>Укажите название набора.</source>
        <translation>Give the set-up a name.</translation>
    </message>
    <message>
        <source>Звуковая карта не принимает описание: %1</source>
        <translation>The sound card does not accept the description: %1</translation>
    </message>
    <message>
        <source>Драйвер USB-осциллографа не принимает описание: %1</source>
        <translation>The USB oscilloscope driver does not accept the description: %1</translation>
    </message>
    <message>
        <source>Виртуальный ротор не принимает описание: %1</source>
        <translation>The virtual rotor does not accept the description: %1</translation>
    </message>
    <message>
        <source>Неизвестный вид прибора «%1».</source>
        <translation>Unknown instrument kind &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Файл %1 написан не в этом окне. Заменить его?</source>
        <translation>The file %1 was not written in this window. Replace it?</translation>
    </message>
    <message>
        <source>Не удалось создать папку %1.</source>
        <translation>Could not create the folder %1.</translation>
    </message>
    <message>
        <source>Не удалось записать %1: %2</source>
        <translation>Could not write %1: %2</translation>
    </message>
    <message>
        <source>Набор «%1» сохранён в %2.</source>
        <translation>Set-up &quot;%1&quot; saved in %2.</translation>
    </message>
    <message>
        <source>Файл %1 написан не в этом окне; удалите его сами, если он не нужен.</source>
        <translation>The file %1 was not written in this window; delete it yourself if it is not needed.</translation>
    </message>
    <message>
        <source>Не удалось удалить %1.</source>
        <translation>Could not delete %1.</translation>
    </message>
    <message>
        <source>Набор «%1» удалён.</source>
        <translation>Set-up &quot;%1&quot; deleted.</translation>
    </message>
    <message>
        <source>Набора «%1» нет в папке %2.</source>
        <translation>There is no set-up &quot;%1&quot; in the folder %2.</translation>
    </message>
</context>
<context>
    <name>LiveInputView</name>
    <message>
        <source>мм/с</source>
        <translation>mm/s</translation>
    </message>
    <message>
        <source>%1 В СКЗ</source>
        <translation>%1 V RMS</translation>
    </message>
    <message>
        <source> · %1 % шкалы</source>
        <translation> · %1 % of full scale</translation>
    </message>
    <message>
        <source>1x: нет метки</source>
        <translation>1x: no mark</translation>
    </message>
    <message>
        <source>1x: %1 %2 · %3°</source>
        <translation>1x: %1 %2 · %3°</translation>
    </message>
    <message>
        <source>метка не видна</source>
        <translation>mark not seen</translation>
    </message>
    <message>
        <source>%1 об/мин · меток на оборот: %2</source>
        <translation>%1 rpm · marks per turn: %2</translation>
    </message>
    <message>
        <source>Входы сейчас</source>
        <translation>Inputs now</translation>
    </message>
    <message>
        <source>Тахометр: %1</source>
        <translation>Tachometer: %1</translation>
    </message>
</context>
<context>
    <name>SensorUnits</name>
    <message>
        <source>Акселерометр</source>
        <translation>Accelerometer</translation>
    </message>
    <message>
        <source>Датчик виброскорости</source>
        <translation>Velocity sensor</translation>
    </message>
    <message>
        <source>Датчик перемещения (вихретоковый)</source>
        <translation>Displacement probe (eddy current)</translation>
    </message>
    <message>
        <source>Оптический тахометр</source>
        <translation>Optical tachometer</translation>
    </message>
    <message>
        <source>Не указан</source>
        <translation>Not given</translation>
    </message>
    <message>
        <source>мВ/g</source>
        <translation>mV/g</translation>
    </message>
    <message>
        <source>мВ/(м/с²)</source>
        <translation>mV/(m/s²)</translation>
    </message>
    <message>
        <source>мВ/(мм/с)</source>
        <translation>mV/(mm/s)</translation>
    </message>
    <message>
        <source>мВ/(дюйм/с)</source>
        <translation>mV/(in/s)</translation>
    </message>
    <message>
        <source>мВ/мкм</source>
        <translation>mV/µm</translation>
    </message>
    <message>
        <source>мВ/мил</source>
        <translation>mV/mil</translation>
    </message>
    <message>
        <source>В/В</source>
        <translation>V/V</translation>
    </message>
    <message>
        <source>В/ед. канала</source>
        <translation>V per channel unit</translation>
    </message>
    <message>
        <source>Выберите тип датчика.</source>
        <translation>Select the sensor type.</translation>
    </message>
    <message>
        <source>Единица «%1» не подходит для датчика «%2».</source>
        <translation>The unit &quot;%1&quot; does not suit the sensor &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>Чувствительность должна быть положительным числом.</source>
        <translation>The sensitivity must be a positive number.</translation>
    </message>
    <message>
        <source>Чувствительность %1 %2 вне допустимого диапазона.</source>
        <translation>The sensitivity %1 %2 is out of the permitted range.</translation>
    </message>
    <message>
        <source>Чувствительность %1 %2 необычна для датчика «%3»: обычно от %4 до %5 %2. Проверьте число и единицу по паспорту датчика. Сохранить это значение?</source>
        <translation>The sensitivity %1 %2 is unusual for a &quot;%3&quot;: usually %4 to %5 %2. Check the number and the unit against the sensor&apos;s certificate. Keep this value?</translation>
    </message>
</context>
<context>
    <name>velkord::device::LiveInput</name>
    <message>
        <source>Тахометр</source>
        <translation>Tachometer</translation>
    </message>
    <message>
        <source>Точка A</source>
        <translation>Point A</translation>
    </message>
    <message>
        <source>Точка B</source>
        <translation>Point B</translation>
    </message>
    <message>
        <source>Метка не видна: проверьте тахометр, метку на валу и его уровень.</source>
        <translation>Mark not seen: check the tachometer, the mark on the shaft and its level.</translation>
    </message>
    <message>
        <source>Метка видна %1 раза за оборот: оставьте на валу одну метку.</source>
        <translation>The mark is seen %1 times per turn: leave one mark on the shaft.</translation>
    </message>
    <message>
        <source>%1: перегрузка: уменьшите усиление входа.</source>
        <translation>%1: overload: reduce the input gain.</translation>
    </message>
    <message>
        <source>%1: сигнала нет: проверьте датчик и его кабель.</source>
        <translation>%1: no signal: check the sensor and its cable.</translation>
    </message>
    <message>
        <source>%1: уровень %2 % шкалы: увеличьте усиление входа.</source>
        <translation>%1: level %2 % of full scale: increase the input gain.</translation>
    </message>
</context>
<context>
    <name>MultiPlane</name>
    <message>
        <source>Уберите одну из этих плоскостей (или добавьте точку или скорость, где они различаются), или включите регуляризацию (α = 0,01–0,1).</source>
        <translation>Remove one of these planes (or add a point or speed where they differ), or turn on regularisation (α = 0.01–0.1).</translation>
    </message>
    <message>
        <source>Регуляризация включена: сравните грузы и остаточную вибрацию с расчётом без неё.</source>
        <translation>Regularisation is on: compare the weights and the residual vibration with the solution without it.</translation>
    </message>
    <message>
        <source>: грузы в них действуют на вибрацию в точках почти одинаково (число обусловленности %1), поэтому их массы плохо определены, велики и чувствительны к погрешности измерений. </source>
        <translation>: weights in them act on the vibration at the points almost alike (condition number %1), so their masses are poorly determined, large and sensitive to measurement error. </translation>
    </message>
    <message>
        <source>Плоскости %1 почти зависимы</source>
        <translation>Planes %1 are nearly dependent</translation>
    </message>
    <message>
        <source>Плоскость %1 почти не отличается по действию от остальных</source>
        <translation>Plane %1 acts almost like the others</translation>
    </message>
    <message>
        <source> и </source>
        <translation> and </translation>
    </message>
    <message>
        <source>Наименьшие квадраты</source>
        <translation>Least squares</translation>
    </message>
    <message>
        <source>Регуляризация по Тихонову</source>
        <translation>Tikhonov regularisation</translation>
    </message>
    <message>
        <source>Минимакс</source>
        <translation>Min-max</translation>
    </message>
</context>
<context>
    <name>MultiPlaneSolution</name>
    <message>
        <source>Диапазон (5–95 %)</source>
        <translation>Range (5–95 %)</translation>
    </message>
    <message>
        <source>После</source>
        <translation>After</translation>
    </message>
    <message>
        <source>До</source>
        <translation>Before</translation>
    </message>
    <message>
        <source>До (с пробными грузами)</source>
        <translation>Before (trial weights on)</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Вибрация в точках до и после коррекции (ожидаемая), %1</source>
        <translation>Vibration at the points before and after the correction (expected), %1</translation>
    </message>
    <message>
        <source> (оптимум доказан)</source>
        <translation> (proven optimum)</translation>
    </message>
    <message>
        <source>Наибольшая ожидаемая вибрация при грузах по отверстиям: %1 %2%3</source>
        <translation>Largest expected vibration with the weights in the holes: %1 %2%3</translation>
    </message>
    <message>
        <source>По отверстиям (%1 в плоскости, шаг грузов %2)</source>
        <translation>In the holes (%1 per plane, weight step %2)</translation>
    </message>
    <message>
        <source>Непрерывное решение</source>
        <translation>Continuous solution</translation>
    </message>
    <message>
        <source>Плоскость</source>
        <translation>Plane</translation>
    </message>
    <message>
        <source>Корректирующие грузы</source>
        <translation>Correction weights</translation>
    </message>
    <message>
        <source>Плоскости почти зависимы</source>
        <translation>Nearly dependent planes</translation>
    </message>
    <message>
        <source>Число обусловленности %1 (сингулярные числа: %2). До 30 грузы определены надёжно.</source>
        <translation>Condition number %1 (singular values: %2). Up to 30 the weights are well determined.</translation>
    </message>
    <message>
        <source>скорость %1</source>
        <translation>speed %1</translation>
    </message>
    <message>
        <source>Плоскость %1</source>
        <translation>Plane %1</translation>
    </message>
    <message>
        <source>Точка</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>Точка, скорость</source>
        <translation>Point, speed</translation>
    </message>
    <message>
        <source>Матрица коэффициентов влияния, %1 (отклик в точке на груз в плоскости)</source>
        <translation>Influence coefficient matrix, %1 (response at a point to a weight in a plane)</translation>
    </message>
    <message>
        <source>без груза</source>
        <translation>no weight</translation>
    </message>
    <message>
        <source>отв. %1 (%2°): %3</source>
        <translation>hole %1 (%2°): %3</translation>
    </message>
    <message>
        <source>Сравнение решений при плохой обусловленности</source>
        <translation>The solutions compared (ill-conditioned planes)</translation>
    </message>
    <message>
        <source>Метод</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Сумма масс, %1</source>
        <translation>Total mass, %1</translation>
    </message>
    <message>
        <source>Вибрация наибольшая / СКЗ, %1</source>
        <translation>Vibration largest / RMS, %1</translation>
    </message>
    <message>
        <source>Метод наименьших квадратов без регуляризации даёт наименьшую вибрацию по точкам, но при почти зависимых плоскостях — большие грузы, чувствительные к погрешности измерений. Регуляризация (α = %1) уменьшает грузы ценой небольшого роста вибрации; минимакс ограничивает наибольшую вибрацию в точках.</source>
        <translation>Least squares without regularisation leaves the least vibration over the points, but with nearly dependent planes it asks for large weights that follow every measurement error. Regularisation (α = %1) makes the weights smaller at the cost of a little more vibration; min-max keeps the largest vibration at the points down.</translation>
    </message>
    <message>
        <source>По отверстиям плоскости (набор грузов плоскости)</source>
        <translation>On the plane&apos;s holes (the plane&apos;s stock of weights)</translation>
    </message>
    <message>
        <source>Для грузов по отверстиям задайте для каждой плоскости число отверстий (от 1 до 360) и наименьший груз набора.</source>
        <translation>For weights on the holes, give every plane its number of holes (1 to 360) and the smallest weight of its stock.</translation>
    </message>
    <message>
        <source>Грузы на роторе по плоскостям</source>
        <translation>Weights on the rotor, plane by plane</translation>
    </message>
    <message>
        <source>непрерывное решение</source>
        <translation>continuous solution</translation>
    </message>
    <message>
        <source>по отверстиям</source>
        <translation>on the holes</translation>
    </message>
</context>
<context>
    <name>JobIdentity</name>
    <message>
        <source>Заказчик</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>Объект</source>
        <translation>Site</translation>
    </message>
    <message>
        <source>Машина</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>Датчик A: место установки</source>
        <translation>Sensor A: location</translation>
    </message>
    <message>
        <source>Датчик A: направление</source>
        <translation>Sensor A: direction</translation>
    </message>
    <message>
        <source>Датчик B: место установки</source>
        <translation>Sensor B: location</translation>
    </message>
    <message>
        <source>Датчик B: направление</source>
        <translation>Sensor B: direction</translation>
    </message>
    <message>
        <source>Прибор</source>
        <translation>Instrument</translation>
    </message>
    <message>
        <source>Заводской номер прибора</source>
        <translation>Instrument serial number</translation>
    </message>
    <message>
        <source>Исполнитель</source>
        <translation>Performed by</translation>
    </message>
</context>
<context>
    <name>JobDetailsDialog</name>
    <message>
        <source>Заказчик</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>Объект</source>
        <translation>Site</translation>
    </message>
    <message>
        <source>Машина</source>
        <translation>Machine</translation>
    </message>
    <message>
        <source>Датчик A: место установки</source>
        <translation>Sensor A: location</translation>
    </message>
    <message>
        <source>Датчик A: направление</source>
        <translation>Sensor A: direction</translation>
    </message>
    <message>
        <source>Датчик B: место установки</source>
        <translation>Sensor B: location</translation>
    </message>
    <message>
        <source>Датчик B: направление</source>
        <translation>Sensor B: direction</translation>
    </message>
    <message>
        <source>Прибор</source>
        <translation>Instrument</translation>
    </message>
    <message>
        <source>Заводской номер прибора</source>
        <translation>Instrument serial number</translation>
    </message>
    <message>
        <source>Исполнитель</source>
        <translation>Performed by</translation>
    </message>
    <message>
        <source>предприятие, цех</source>
        <translation>plant, shop</translation>
    </message>
    <message>
        <source>название, тип, заводской номер</source>
        <translation>name, type, serial number</translation>
    </message>
    <message>
        <source>подшипник 1</source>
        <translation>bearing 1</translation>
    </message>
    <message>
        <source>подшипник 2</source>
        <translation>bearing 2</translation>
    </message>
    <message>
        <source>вертикальное, горизонтальное, осевое</source>
        <translation>vertical, horizontal, axial</translation>
    </message>
    <message>
        <source>по умолчанию подключённый прибор</source>
        <translation>the connected instrument by default</translation>
    </message>
    <message>
        <source>фамилия, должность</source>
        <translation>name, position</translation>
    </message>
    <message>
        <source>Данные работы</source>
        <translation>Job details</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>TrimLoopPanel</name>
    <message>
        <source>%1 %2 на отметке %3°</source>
        <translation>%1 %2 at the %3° mark</translation>
    </message>
    <message>
        <source>плоскость %1: %2</source>
        <translation>plane %1: %2</translation>
    </message>
    <message>
        <source>место %1 (%2°) — %3 %4</source>
        <translation>place %1 (%2°) — %3 %4</translation>
    </message>
    <message>
        <source>Проведено контрольных пусков: %1 (все в отчёте).</source>
        <translation>Check runs made: %1 (all in the report).</translation>
    </message>
    <message>
        <source>На роторе: %1.</source>
        <translation>On the rotor: %1.</translation>
    </message>
    <message>
        <source>Дополнительная коррекция: %1.</source>
        <translation>Further correction: %1.</translation>
    </message>
    <message>
        <source> в плоскости %1</source>
        <translation> in plane %1</translation>
    </message>
    <message>
        <source>Вместо прежних грузов%1 установите: %2 (вместе %3).</source>
        <translation>Instead of the weights before%1 mount: %2 (together %3).</translation>
    </message>
    <message>
        <source>Вместо прежнего груза%1 установите один груз %2.</source>
        <translation>Instead of the weight before%1 mount one weight of %2.</translation>
    </message>
    <message>
        <source>Доводка: ещё один контрольный пуск</source>
        <translation>Trim: one more check run</translation>
    </message>
    <message>
        <source>Установить и провести ещё один контрольный пуск</source>
        <translation>Mount and make another check run</translation>
    </message>
    <message>
        <source>Вернуть предыдущий контрольный пуск</source>
        <translation>Back to the previous check run</translation>
    </message>
    <message>
        <source>Ещё один контрольный пуск?</source>
        <translation>One more check run?</translation>
    </message>
    <message>
        <source>Этот контрольный пуск сохранится в исследовании и в отчёте. Установленными для следующего пуска станут прежние грузы вместе с дополнительной коррекцией, поля контрольного пуска очистятся.</source>
        <translation>This check run stays in the research and in the report. The weights before together with the further correction become the weights mounted for the next run; the check run&apos;s fields are cleared.</translation>
    </message>
    <message>
        <source>Продолжить доводку</source>
        <translation>Go on trimming</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Вернуть предыдущий контрольный пуск?</source>
        <translation>Back to the previous check run?</translation>
    </message>
    <message>
        <source>Показания текущего контрольного пуска будут отброшены; вернутся прежний контрольный пуск и грузы, установленные для него.</source>
        <translation>The current check run&apos;s readings are discarded; the previous check run and the weights mounted for it come back.</translation>
    </message>
    <message>
        <source>Вернуть</source>
        <translation>Go back</translation>
    </message>
    <message>
        <source>Снято с ротора (равносильно грузу): %1.</source>
        <translation>Removed from the rotor (equivalent to a weight): %1.</translation>
    </message>
    <message>
        <source>Снимите дополнительно массу сверлением в плоскости %1: %2.</source>
        <translation>Remove more mass by drilling in plane %1: %2.</translation>
    </message>
    <message>
        <source>Снимите дополнительно массу сверлением: %1.</source>
        <translation>Remove more mass by drilling: %1.</translation>
    </message>
</context>
<context>
    <name>velkord::device::SpeedLimits</name>
    <message>
        <source>допуск частоты вращения от заданной</source>
        <translation>speed tolerance against the typed speed</translation>
    </message>
    <message>
        <source>допуск частоты вращения от начального пуска</source>
        <translation>speed tolerance against the initial run</translation>
    </message>
    <message>
        <source>допустимое изменение частоты вращения за секунду</source>
        <translation>permitted change of speed per second</translation>
    </message>
    <message>
        <source>Неверное значение «%2» для параметра «%1»: допустимо от %3 до %4.</source>
        <translation>Invalid value &quot;%2&quot; for &quot;%1&quot;: allowed from %3 to %4.</translation>
    </message>
</context>
<context>
    <name>velkord::drivers::soundcard::SoundCardCalibration</name>
    <message>
        <source>Калибровка прервана.</source>
        <translation>Calibration cancelled.</translation>
    </message>
    <message>
        <source>Опорный вход и один-два измеряемых входа должны быть разными каналами 0–3.</source>
        <translation>The reference input and the one or two measured inputs must be different channels 0–3.</translation>
    </message>
    <message>
        <source>Уровень тона должен быть от 0 до 0,9 шкалы выхода.</source>
        <translation>The tone level must be from 0 to 0.9 of the output&apos;s full scale.</translation>
    </message>
    <message>
        <source>Частота %1 Гц вне диапазона калибровки (до %2 Гц при %3 Гц дискретизации).</source>
        <translation>The frequency %1 Hz is outside the calibration range (up to %2 Hz at a sample rate of %3 Hz).</translation>
    </message>
    <message>
        <source>В системе нет звукового выхода для калибровки.</source>
        <translation>The system has no audio output for the calibration.</translation>
    </message>
    <message>
        <source>Выход «%1» не найден.</source>
        <translation>Output “%1” not found.</translation>
    </message>
    <message>
        <source>Выход «%1» не воспроизводит %2 Гц, %3 кан.: выберите другой выход или частоту дискретизации набора.</source>
        <translation>Output “%1” cannot play %2 Hz, %3 channels: choose another output or another sample rate for the set-up.</translation>
    </message>
    <message>
        <source>Вход потерян во время калибровки.</source>
        <translation>The input was lost during the calibration.</translation>
    </message>
    <message>
        <source>Выход «%1» перестал воспроизводить.</source>
        <translation>Output “%1” stopped playing.</translation>
    </message>
    <message>
        <source>Выход «%1» не доиграл тестовый сигнал.</source>
        <translation>Output “%1” did not finish playing the test signal.</translation>
    </message>
    <message>
        <source>С выхода сигнал на вход не вернулся: на опорном входе %1 нет импульсов. Соедините выход с входом (канал выхода 1 с каналом входа 1, 2 со 2-м), включите звук выхода и проверьте, что выбран этот выход.</source>
        <translation>No signal came back from the output to the input: there are no pulses on reference input %1. Connect the output to the input (output channel 1 to input channel 1, 2 to 2), unmute the output and check that this output is the one chosen.</translation>
    </message>
    <message>
        <source>Тест перегружает вход %1: уменьшите громкость выхода или усиление входа и повторите.</source>
        <translation>The test overloads input %1: lower the output volume or the input gain and try again.</translation>
    </message>
    <message>
        <source>Импульсы опорного входа %1 не совпали ни с одной частотой теста: проверьте, что на опорный вход подан канал выхода %1.</source>
        <translation>The pulses on reference input %1 match none of the test frequencies: check that output channel %1 is connected to the reference input.</translation>
    </message>
    <message>
        <source>Вход %1: на частотах %2 Гц сигнал не удалось измерить (сбои воспроизведения), эти точки пропущены.</source>
        <translation>Input %1: the signal could not be measured at %2 Hz (playback dropouts); these points are left out.</translation>
    </message>
    <message>
        <source>Импульсы вернулись, а тест на вход %1 — нет: соедините канал выхода %1 с этим входом.</source>
        <translation>The pulses came back but the test tone on input %1 did not: connect output channel %1 to this input.</translation>
    </message>
    <message>
        <source>Сигнал петли на входе %1 слабый (%2 % шкалы): увеличьте громкость выхода, иначе шум входа войдёт в калибровку.</source>
        <translation>The loop signal on input %1 is weak (%2 % of full scale): raise the output volume, or the input&apos;s noise enters the calibration.</translation>
    </message>
    <message>
        <source>Вход %1 с разделительным конденсатором: на низких частотах усиление падает (%2 на %3 Гц), срез около %4 Гц. Калибровка восстанавливает показания от %5 Гц.</source>
        <translation>Input %1 is AC-coupled: its gain falls at low frequencies (%2 at %3 Hz), corner about %4 Hz. The calibration restores readings from %5 Hz.</translation>
    </message>
    <message>
        <source>Вход %1: спад на низких частотах круче, чем от одного разделительного конденсатора. Вероятно, и выход не пропускает постоянный ток, и его спад войдёт в калибровку входа: используйте выход без разделительного конденсатора.</source>
        <translation>Input %1: the low-frequency fall is steeper than one coupling capacitor gives. The output is probably AC-coupled too, and its fall would enter the input&apos;s calibration: use an output without a coupling capacitor.</translation>
    </message>
    <message>
        <source>Калибровка измерена: %1 частот от %2 до %3 Гц.</source>
        <translation>Calibration measured: %1 frequencies from %2 to %3 Hz.</translation>
    </message>
    <message>
        <source>Вход потерян во время калибровки: %1</source>
        <translation>The input was lost during the calibration: %1</translation>
    </message>
</context>
<context>
    <name>CalibrationPlot</name>
    <message>
        <source>частота, Гц</source>
        <translation>frequency, Hz</translation>
    </message>
    <message>
        <source>усиление</source>
        <translation>gain</translation>
    </message>
    <message>
        <source>опережение фазы, °</source>
        <translation>phase lead, °</translation>
    </message>
    <message>
        <source>вход %1</source>
        <translation>input %1</translation>
    </message>
</context>
<context>
    <name>Measurement</name>
    <message>
        <source>%1 секунды</source>
        <translation>%1 seconds</translation>
    </message>
    <message>
        <source>%1 секунду</source>
        <translation>%1 second</translation>
    </message>
    <message>
        <source>%1 секунд</source>
        <translation>%1 seconds</translation>
    </message>
    <message>
        <source>Пуск на нескольких скоростях измеряется по одной скорости: выберите скорость, на которой машина сейчас работает.</source>
        <translation>A run at several speeds is measured one speed at a time: choose the speed the machine is running at now.</translation>
    </message>
    <message>
        <source>Не задана скорость %1, об/мин: введите её в параметрах ротора.</source>
        <translation>Speed %1, rpm, is not given: enter it in the rotor parameters.</translation>
    </message>
    <message>
        <source>Дождитесь завершения текущего измерения.</source>
        <translation>Wait until the current measurement has finished.</translation>
    </message>
    <message>
        <source>Прибор пока не подключён. %1</source>
        <translation>The instrument is not connected yet. %1</translation>
    </message>
    <message>
        <source>Подключите прибор перед измерением.</source>
        <translation>Connect the instrument before measuring.</translation>
    </message>
    <message>
        <source>Не задана скорость вращения: метод без измерения фазы измеряет вибрацию на заданной частоте вращения, тахометра у него нет. Введите скорость вращения, об/мин, в параметрах ротора.</source>
        <translation>No speed given: the method without phase measures the vibration at the speed given, it has no tachometer. Enter the speed, rpm, in the rotor parameters.</translation>
    </message>
    <message>
        <source>Датчики точек A и B разного вида (%1 и %2): для двух плоскостей нужны датчики одного вида. Исправьте тип датчика в настройках прибора.</source>
        <translation>The sensors at points A and B are of different kinds (%1 and %2): two planes need sensors of one kind. Correct the sensor type in the instrument settings.</translation>
    </message>
    <message>
        <source>Измерение прервано прибором.</source>
        <translation>The measurement was aborted by the instrument.</translation>
    </message>
    <message>
        <source>скрипт измерения не передал результат (research_data).</source>
        <translation>the measurement script delivered no result (research_data).</translation>
    </message>
    <message>
        <source>скрипт измерения шага %1 записал значение «%2» другого шага.</source>
        <translation>the measurement script of step %1 wrote the value "%2" of another step.</translation>
    </message>
    <message>
        <source>значение «%1» не получено: сигнал перегружен или слишком сильный шум.</source>
        <translation>value "%1" not received: the signal is overloaded or too noisy.</translation>
    </message>
    <message>
        <source>Измерение не сохранено: %1</source>
        <translation>Measurement not saved: %1</translation>
    </message>
    <message>
        <source>Прибор отключён во время измерения.</source>
        <translation>The instrument was disconnected during the measurement.</translation>
    </message>
    <message>
        <source>Прибор отключён во время измерения. %1</source>
        <translation>The device was disconnected during the measurement. %1</translation>
    </message>
    <message>
        <source>Прибор не ответил за %1.</source>
        <translation>The instrument did not answer within %1.</translation>
    </message>
    <message>
        <source>Выберите драйвер прибора в настройках.</source>
        <translation>Select the instrument driver in the settings.</translation>
    </message>
    <message>
        <source>Не удалось записать сигналы измерения: %1. Освободите место на диске или отключите запись сигналов в настройках.</source>
        <translation>Could not record the measurement signals: %1. Free some disk space or turn signal recording off in the settings.</translation>
    </message>
    <message>
        <source>У этого измерения нет записи сигналов.</source>
        <translation>This measurement has no signal recording.</translation>
    </message>
    <message>
        <source>Запись сигналов не найдена: %1</source>
        <translation>Signal recording not found: %1</translation>
    </message>
    <message>
        <source>Файл %1 не является записью сигналов измерения.</source>
        <translation>The file %1 is not a measurement signal recording.</translation>
    </message>
    <message>
        <source>Запись сигналов %1 обрезана или повреждена.</source>
        <translation>The signal recording %1 is truncated or damaged.</translation>
    </message>
    <message>
        <source>В записи %1 меньше каналов, чем нужно для измерения (тахометр, точки A и B).</source>
        <translation>The recording %1 has fewer channels than the measurement needs (tachometer, points A and B).</translation>
    </message>
    <message>
        <source>Частота дискретизации записи %1 не подходит для скриптов измерения: нужно больше %2 Гц.</source>
        <translation>The sample rate of the recording %1 does not suit the measurement scripts: more than %2 Hz is needed.</translation>
    </message>
    <message>
        <source>Запись %1 сделана на другом шаге исследования.</source>
        <translation>The recording %1 was made at another step of the job.</translation>
    </message>
    <message>
        <source>Скрипт измерения этого шага не найден.</source>
        <translation>The measurement script of this step was not found.</translation>
    </message>
    <message>
        <source>Скрипт измерения остановился с ошибкой.</source>
        <translation>The measurement script stopped with an error.</translation>
    </message>
    <message>
        <source>Запись кончилась раньше, чем измерение было завершено.</source>
        <translation>The recording ended before the measurement was complete.</translation>
    </message>
    <message>
        <source>Скрипт измерения завершился без результата.</source>
        <translation>The measurement script finished without a result.</translation>
    </message>
</context>
<context>
    <name>ProgramSettings</name>
    <message>
        <source>Язык интерфейса не поддерживается: %1</source>
        <translation>Interface language not supported: %1</translation>
    </message>
</context>
<context>
    <name>Reports</name>
    <message>
        <source>Не удалось сохранить отчёт: %1</source>
        <translation>Could not save the report: %1</translation>
    </message>
    <message>
        <source>Не удалось напечатать отчёт: %1</source>
        <translation>Could not print the report: %1</translation>
    </message>
    <message>
        <source>Не удалось сохранить таблицу пусков: %1</source>
        <translation>Could not save the run table: %1</translation>
    </message>
</context>
<context>
    <name>ResearchList</name>
    <message>
        <source>%1 №%2</source>
        <translation>%1 No. %2</translation>
    </message>
    <message>
        <source>Остановите измерение перед закрытием.</source>
        <translation>Stop the measurement before closing.</translation>
    </message>
    <message>
        <source>диск доступен только для чтения</source>
        <translation>the disk is read-only</translation>
    </message>
    <message>
        <source>Не удалось сохранить проект: %1</source>
        <translation>Could not save the project: %1</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>this is not a regular file</translation>
    </message>
    <message>
        <source>Проект сохранён, но записи сигналов не скопированы рядом с ним:
%1</source>
        <translation>The project was saved, but these signal recordings were not copied next to it:
%1</translation>
    </message>
    <message>
        <source>Не удалось открыть проект: файл больше %1 МБ.</source>
        <translation>Could not open the project: the file is larger than %1 MB.</translation>
    </message>
    <message>
        <source>Не удалось открыть проект: это не обычный файл.</source>
        <translation>Could not open the project: this is not a regular file.</translation>
    </message>
    <message>
        <source>Не удалось открыть проект.</source>
        <translation>Could not open the project.</translation>
    </message>
    <message>
        <source>Неверный формат проекта.</source>
        <translation>Invalid project format.</translation>
    </message>
    <message>
        <source>Неверный формат проекта: значения вложены глубже %1 уровней.</source>
        <translation>Invalid project format: values are nested deeper than %1 levels.</translation>
    </message>
    <message>
        <source>Проект</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Неопределённости %1 в файле проекта не конечные числа от 0 до %2: они не учтены (неизвестны).</source>
        <translation>The uncertainties %1 in the project file are not finite numbers from 0 to %2: they are left out (unknown).</translation>
    </message>
</context>
<context>
    <name>CloseFlow</name>
    <message>
        <source>Закрыть исследование?</source>
        <translation>Close the balancing job?</translation>
    </message>
    <message>
        <source>В исследовании «%1» есть несохранённые изменения. Сохранить их перед закрытием?</source>
        <translation>The balancing job &quot;%1&quot; has unsaved changes. Save them before closing?</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Не сохранять</source>
        <translation>Don&apos;t save</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Сохранить изменения перед выходом?</source>
        <translation>Save the changes before quitting?</translation>
    </message>
    <message>
        <source>Несохранённые изменения есть в исследованиях:</source>
        <translation>These balancing jobs have unsaved changes:</translation>
    </message>
    <message>
        <source>Сохранить все</source>
        <translation>Save all</translation>
    </message>
</context>
<context>
    <name>ErrorDialog</name>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Понятно</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>HelpDialog</name>
    <message>
        <source>Клавиши: Ctrl+N — новое исследование, Ctrl+O — открыть, Ctrl+S — сохранить, Ctrl+Shift+S — сохранить как, Ctrl+W — закрыть, Ctrl+P — отчёт, Tab — следующее поле, Enter — далее, F1 — эта справка.</source>
        <translation>Keys: Ctrl+N new balancing job, Ctrl+O open, Ctrl+S save, Ctrl+Shift+S save as, Ctrl+W close, Ctrl+P report, Tab next field, Enter continue, F1 this help.</translation>
    </message>
    <message>
        <source>Понятно</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>MainHeader</name>
    <message>
        <source>Прибор готов</source>
        <translation>Instrument ready</translation>
    </message>
    <message>
        <source>Отключить</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Измерение</source>
        <translation>Measuring</translation>
    </message>
    <message>
        <source>Прибор отключён</source>
        <translation>Instrument disconnected</translation>
    </message>
    <message>
        <source>Подключить</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Библиотека</source>
        <translation>Library</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Единицы</source>
        <translation>Units</translation>
    </message>
    <message>
        <source>+  Новое исследование</source>
        <translation>+  New balancing job</translation>
    </message>
    <message>
        <source>Одна плоскость без фазы</source>
        <translation>One plane without phase</translation>
    </message>
    <message>
        <source>Одна плоскость с фазой</source>
        <translation>One plane with phase</translation>
    </message>
    <message>
        <source>Две плоскости с фазой</source>
        <translation>Two planes with phase</translation>
    </message>
    <message>
        <source>Многоплоскостная балансировка</source>
        <translation>Multi-plane balancing</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Записи сигналов</source>
        <translation>Signal recordings</translation>
    </message>
    <message>
        <source>ИССЛЕДОВАНИЯ  /  </source>
        <translation>BALANCING JOBS  /  </translation>
    </message>
</context>
<context>
    <name>ReplayPopup</name>
    <message>
        <source>Измерение по записи сигналов…</source>
        <translation>Measuring from the signal recording…</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ResearchTabs</name>
    <message>
        <source>Все (%1)  ▾</source>
        <translation>All (%1)  ▾</translation>
    </message>
    <message>
        <source>Список открытых исследований</source>
        <translation>List of the open balancing jobs</translation>
    </message>
</context>
<context>
    <name>WelcomeCard</name>
    <message>
        <source>Точная балансировка. Понятный процесс.</source>
        <translation>Precise balancing. A clear procedure.</translation>
    </message>
    <message>
        <source>Выберите метод и начните новое исследование. Все измерения и результаты будут сохранены в одном проекте.</source>
        <translation>Choose a method and start a new balancing job. All measurements and results are kept in one project.</translation>
    </message>
    <message>
        <source>1 плоскость
без фазы</source>
        <translation>1 plane
without phase</translation>
    </message>
    <message>
        <source>1 плоскость
с фазой</source>
        <translation>1 plane
with phase</translation>
    </message>
    <message>
        <source>2 плоскости
с фазой</source>
        <translation>2 planes
with phase</translation>
    </message>
    <message>
        <source>Многоплоскостная
балансировка</source>
        <translation>Multi-plane
balancing</translation>
    </message>
</context>
</TS>
