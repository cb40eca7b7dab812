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
</TS>
