<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>ColumnsDialog</name>
    <message>
        <source>Show columns</source>
        <translation>Показывать столбцы</translation>
    </message>
</context>
<context>
    <name>DomainCard</name>
    <message>
        <source>Domain name</source>
        <translation>Доменное имя</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Группа</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Примечание</translation>
    </message>
    <message>
        <source>Domain/Site information</source>
        <translation>Сведения о домене/сайте</translation>
    </message>
</context>
<context>
    <name>ExportOptionsDialog</name>
    <message>
        <source>Save domain list options</source>
        <translation>Параметры сохранения списка доменов</translation>
    </message>
    <message>
        <source>domain</source>
        <translation>домен</translation>
    </message>
    <message>
        <source>Domain record</source>
        <translation>Запись домена</translation>
    </message>
    <message>
        <source>; {semicolon}</source>
        <translation>; {точка с запятой}</translation>
    </message>
    <message>
        <source>, {comma}</source>
        <translation>, {запятая}</translation>
    </message>
    <message>
        <source>{tab}</source>
        <translation>{табуляция}</translation>
    </message>
    <message>
        <source>Text file type</source>
        <translation>Тип текстового файла</translation>
    </message>
    <message>
        <source>Separate fields by</source>
        <translation>Разделять поля</translation>
    </message>
    <message>
        <source>To isolate the phrase in</source>
        <translation>Заключать значения в</translation>
    </message>
    <message>
        <source>Only selected domains</source>
        <translation>Только выделенные домены</translation>
    </message>
    <message>
        <source>Columns</source>
        <translation>Столбцы</translation>
    </message>
</context>
<context>
    <name>GeneratorLaunch</name>
    <message>
        <source>Generating words by mask...</source>
        <translation>Генерация слов по маске...</translation>
    </message>
    <message>
        <source>Generating domain names...</source>
        <translation>Генерация доменных имён...</translation>
    </message>
</context>
<context>
    <name>InputNamesDialog</name>
    <message>
        <source>Input domain names</source>
        <translation>Ввод доменных имён</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Открыть...</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>Сохранить...</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <source>Domain names generator...</source>
        <translation>Генератор доменных имён...</translation>
    </message>
    <message>
        <source>Validate list</source>
        <translation>Проверить список</translation>
    </message>
    <message>
        <source>Alpha sort</source>
        <translation>Сортировать по алфавиту</translation>
    </message>
    <message>
        <source>Delete dublicates</source>
        <translation>Удалить дубликаты</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Правка</translation>
    </message>
    <message>
        <source>Domains: </source>
        <translation>Доменов: </translation>
    </message>
    <message>
        <source>To open an existing file</source>
        <translation>Открыть существующий файл</translation>
    </message>
    <message>
        <source>Text files (*.*)</source>
        <translation>Текстовые файлы (*.*)</translation>
    </message>
    <message>
        <source>Save file as</source>
        <translation>Сохранить файл как</translation>
    </message>
</context>
<context>
    <name>korv::GenerationProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Отмена...</translation>
    </message>
    <message>
        <source>Not enough memory.</source>
        <translation>Недостаточно памяти.</translation>
    </message>
    <message>
        <source>The generation failed: %1</source>
        <translation>Генерация не удалась: %1</translation>
    </message>
</context>
<context>
    <name>korv::KeywordsFrame</name>
    <message>
        <source>Open text list file</source>
        <translation>Открыть текстовый файл со списком</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Вырезать</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выделить всё</translation>
    </message>
    <message>
        <source>Generate words by mask</source>
        <translation>Сгенерировать слова по маске</translation>
    </message>
    <message>
        <source>Generator by mask...</source>
        <translation>Генератор по маске...</translation>
    </message>
    <message>
        <source>Keywords: %1</source>
        <translation>Ключевых слов: %1</translation>
    </message>
    <message>
        <source>Open keywords file</source>
        <translation>Открыть файл ключевых слов</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation>Текстовые файлы (*.txt)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Все файлы (*)</translation>
    </message>
    <message>
        <source>Cannot open &quot;%1&quot;: %2</source>
        <translation>Не удалось открыть «%1»: %2</translation>
    </message>
    <message>
        <source>Adding the words to the list...</source>
        <translation>Добавление слов в список...</translation>
    </message>
</context>
<context>
    <name>korv::MaskDialog</name>
    <message>
        <source>Modifiers list for the generator</source>
        <translation>Список модификаторов для генератора</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Ключи</translation>
    </message>
    <message>
        <source>Combinations symbols</source>
        <translation>Символы комбинаций</translation>
    </message>
    <message>
        <source>Mask pattern</source>
        <translation>Шаблон маски</translation>
    </message>
    <message>
        <source>Keys list</source>
        <translation>Список ключей</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>\K stands for each character of key K in turn; (...) is a group whose word $1, $2, ... repeats after it.</source>
        <translation>\K по очереди заменяется каждым символом ключа K; (...) — группа, чьё слово $1, $2, ... повторяется после неё.</translation>
    </message>
    <message>
        <source>Combinations count</source>
        <translation>Количество комбинаций</translation>
    </message>
    <message>
        <source>Combinations examples</source>
        <translation>Примеры комбинаций</translation>
    </message>
    <message>
        <source>Keys menu</source>
        <translation>Меню ключей</translation>
    </message>
    <message>
        <source>Insert key record</source>
        <translation>Добавить запись ключа</translation>
    </message>
    <message>
        <source>Delete key record</source>
        <translation>Удалить запись ключа</translation>
    </message>
    <message>
        <source>Cannot read the key table: %1</source>
        <translation>Не удалось прочитать таблицу ключей: %1</translation>
    </message>
    <message>
        <source>Are you shure you want to delete key?</source>
        <translation>Вы уверены, что хотите удалить ключ?</translation>
    </message>
    <message>
        <source>Cannot write the key table: %1</source>
        <translation>Не удалось записать таблицу ключей: %1</translation>
    </message>
</context>
<context>
    <name>korv::NameGeneratorDialog</name>
    <message>
        <source>At the beginning</source>
        <translation>В начале</translation>
    </message>
    <message>
        <source>At the middle</source>
        <translation>В середине</translation>
    </message>
    <message>
        <source>At the end</source>
        <translation>В конце</translation>
    </message>
    <message>
        <source>Use the variants with the sign &quot;-&quot; too</source>
        <translation>Использовать также варианты со знаком «-»</translation>
    </message>
    <message>
        <source>Domain names generator</source>
        <translation>Генератор доменных имён</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Domain zones</source>
        <translation>Доменные зоны</translation>
    </message>
    <message>
        <source>&amp;Keywords</source>
        <translation>&amp;Ключевые слова</translation>
    </message>
    <message>
        <source>Open keywords file...</source>
        <translation>Открыть файл ключевых слов...</translation>
    </message>
    <message>
        <source>Generator by mask...</source>
        <translation>Генератор по маске...</translation>
    </message>
    <message>
        <source>&amp;Domain zones</source>
        <translation>&amp;Доменные зоны</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>Max. label length</source>
        <translation>Макс. длина имени</translation>
    </message>
    <message>
        <source>Domain names count, at most: </source>
        <translation>Количество доменных имён, не более: </translation>
    </message>
    <message>
        <source>Too many names: at most %1 can be generated at once. Shorten the lists or choose fewer zones.</source>
        <translation>Слишком много имён: за один раз можно создать не более %1. Сократите списки или выберите меньше зон.</translation>
    </message>
</context>
<context>
    <name>korv::ZonesFrame</name>
    <message>
        <source>gTLD</source>
        <translation>gTLD</translation>
    </message>
    <message>
        <source>GTLD</source>
        <translation>GTLD</translation>
    </message>
    <message>
        <source>Generic top-level domains</source>
        <translation>Общие домены верхнего уровня</translation>
    </message>
    <message>
        <source>sTLD</source>
        <translation>sTLD</translation>
    </message>
    <message>
        <source>Sponsored generic top-level domains</source>
        <translation>Спонсируемые домены верхнего уровня</translation>
    </message>
    <message>
        <source>geoTLD</source>
        <translation>geoTLD</translation>
    </message>
    <message>
        <source>GeoTLD</source>
        <translation>GeoTLD</translation>
    </message>
    <message>
        <source>Geographic generic top-level domains</source>
        <translation>Географические домены верхнего уровня</translation>
    </message>
    <message>
        <source>ccTLD</source>
        <translation>ccTLD</translation>
    </message>
    <message>
        <source>Country code top-level domains</source>
        <translation>Национальные домены верхнего уровня</translation>
    </message>
    <message>
        <source>Runet (Lat.)</source>
        <translation>Рунет (лат.)</translation>
    </message>
    <message>
        <source>RuNet</source>
        <translation>Рунет</translation>
    </message>
    <message>
        <source>Russian domain zones (except IDN)</source>
        <translation>Российские доменные зоны (кроме IDN)</translation>
    </message>
    <message>
        <source>IDN</source>
        <translation>IDN</translation>
    </message>
    <message>
        <source>Internationalized domain names</source>
        <translation>Интернационализованные доменные имена</translation>
    </message>
    <message>
        <source>Cyrillic</source>
        <translation>Кириллические</translation>
    </message>
    <message>
        <source>Cyrillic domain zones</source>
        <translation>Кириллические доменные зоны</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>Китайские</translation>
    </message>
    <message>
        <source>Chineese</source>
        <translation>Китайские</translation>
    </message>
    <message>
        <source>Chinese domain zones</source>
        <translation>Китайские доменные зоны</translation>
    </message>
    <message>
        <source>All zones</source>
        <translation>Все зоны</translation>
    </message>
    <message>
        <source>Every known zone</source>
        <translation>Все известные зоны</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>No zone</source>
        <translation>Ни одной зоны</translation>
    </message>
    <message>
        <source>Select the zones named in the line</source>
        <translation>Выбрать зоны, перечисленные в строке</translation>
    </message>
    <message>
        <source>com, net, org</source>
        <translation>com, net, org</translation>
    </message>
</context>
</TS>
