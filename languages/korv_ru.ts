<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AddNames</name>
    <message>
        <source>Adding names to the list...</source>
        <translation>Добавление имён в список...</translation>
    </message>
    <message>
        <source>Adding names</source>
        <translation>Добавление имён</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Use FILE as the settings file.</source>
        <translation>Использовать FILE как файл настроек.</translation>
    </message>
    <message>
        <source>Show the program in language CODE (en, ru).</source>
        <translation>Показывать программу на языке CODE (en, ru).</translation>
    </message>
    <message>
        <source>A document to open.</source>
        <translation>Документ, который нужно открыть.</translation>
    </message>
</context>
<context>
    <name>CoreTexts</name>
    <message>
        <source>Query failed</source>
        <comment>str_queryfailed</comment>
        <translation>Запрос не выполнен</translation>
    </message>
    <message>
        <source>n/a</source>
        <comment>str_rcnotavail</comment>
        <translation>н/д</translation>
    </message>
    <message>
        <source>Waiting...</source>
        <comment>str_rcrequested</comment>
        <translation>Ожидание...</translation>
    </message>
    <message>
        <source>No response</source>
        <comment>str_rcerrnotaccess</comment>
        <translation>Нет ответа</translation>
    </message>
    <message>
        <source>Ban</source>
        <comment>str_rcerrbanned</comment>
        <translation>Бан</translation>
    </message>
    <message>
        <source>Unrecognized</source>
        <comment>str_rcerrnotrecogn</comment>
        <translation>Не распознано</translation>
    </message>
    <message>
        <source>Not authorized</source>
        <comment>str_rcerrnotauthorized</comment>
        <translation>Нет авторизации</translation>
    </message>
    <message>
        <source>Information is not available - &quot;n/a&quot;</source>
        <comment>str_mircnotavail</comment>
        <translation>Информация недоступна - &quot;н/д&quot;</translation>
    </message>
    <message>
        <source>Waiting for response - &quot;Waiting...&quot;</source>
        <comment>str_mircrequested</comment>
        <translation>Ожидание ответа - &quot;Ожидание...&quot;</translation>
    </message>
    <message>
        <source>Information not requested - &quot;&quot;</source>
        <comment>str_mircnotrequested</comment>
        <translation>Информация не запрашивалась - &quot;&quot;</translation>
    </message>
    <message>
        <source>In the queue for the request - &quot;?&quot;</source>
        <comment>str_mircwait4request</comment>
        <translation>В очереди на запрос - &quot;?&quot;</translation>
    </message>
    <message>
        <source>The server did not respond - &quot;No response&quot;</source>
        <comment>str_mircerrnotaccess</comment>
        <translation>Сервер не ответил - &quot;Нет ответа&quot;</translation>
    </message>
    <message>
        <source>The server returned a response of &apos;ban&apos; - &quot;Ban&quot;</source>
        <comment>str_mircerrbanned</comment>
        <translation>Сервер ответил блокировкой (бан) - &quot;Бан&quot;</translation>
    </message>
    <message>
        <source>Unrecognized response - &quot;Unrecognized &quot;</source>
        <comment>str_mircerrnotrecogn</comment>
        <translation>Нераспознанный ответ - &quot;Не распознано &quot;</translation>
    </message>
    <message>
        <source>Free</source>
        <comment>str_dsfree</comment>
        <translation>Свободен</translation>
    </message>
    <message>
        <source>Not delegated</source>
        <comment>str_dsregistered</comment>
        <translation>Не делегирован</translation>
    </message>
    <message>
        <source>Registered</source>
        <comment>str_dsdelegated</comment>
        <translation>Зарегистрирован</translation>
    </message>
    <message>
        <source>Sent for registration</source>
        <comment>str_dsregistering</comment>
        <translation>Отправлен на регистрацию</translation>
    </message>
    <message>
        <source>Not renewed</source>
        <comment>str_dsnotrenewed</comment>
        <translation>Не продлён</translation>
    </message>
    <message>
        <source>Redemption</source>
        <comment>str_dsredemptionperiod</comment>
        <translation>Восстановление</translation>
    </message>
    <message>
        <source>Pending del. (irrev.)</source>
        <comment>str_dspendingdelete</comment>
        <translation>Ожидает удаления (безвозвр.)</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <comment>str_dsunavailable</comment>
        <translation>Недоступен</translation>
    </message>
    <message>
        <source>Success</source>
        <comment>str_success</comment>
        <translation>Успешно</translation>
    </message>
    <message>
        <source>Error</source>
        <comment>str_error</comment>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>No user name</source>
        <comment>str_nousername</comment>
        <translation>Нет имени пользователя</translation>
    </message>
    <message>
        <source>IP is denied</source>
        <comment>str_acsdndfrmip</comment>
        <translation>IP запрещён</translation>
    </message>
    <message>
        <source>N/a for your state</source>
        <comment>str_nafryrstt</comment>
        <translation>Недоступно для вашей страны</translation>
    </message>
    <message>
        <source>Incorrect username/password</source>
        <comment>str_incorrectauth</comment>
        <translation>Неверное имя пользователя или пароль</translation>
    </message>
    <message>
        <source>Domain not found</source>
        <comment>str_domainnotfound</comment>
        <translation>Домен не найден</translation>
    </message>
    <message>
        <source>Unrecognized API message</source>
        <comment>str_unrecognapimsg</comment>
        <translation>Нераспознанное сообщение API</translation>
    </message>
    <message>
        <source>Exist</source>
        <comment>str_rcdns0</comment>
        <translation>Существует</translation>
    </message>
    <message>
        <source>Format error</source>
        <comment>str_rcdns1</comment>
        <translation>Ошибка формата</translation>
    </message>
    <message>
        <source>Server failure</source>
        <comment>str_rcdns2</comment>
        <translation>Сбой сервера</translation>
    </message>
    <message>
        <source>DNS error</source>
        <comment>str_rcdns3</comment>
        <translation>Ошибка DNS</translation>
    </message>
    <message>
        <source>Not implemented</source>
        <comment>str_rcdns4</comment>
        <translation>Не реализовано</translation>
    </message>
    <message>
        <source>Failure</source>
        <comment>str_rcdns5</comment>
        <translation>Отказ</translation>
    </message>
    <message>
        <source>Yes</source>
        <comment>str_rcyes</comment>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <comment>str_rcno</comment>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Domain</source>
        <comment>str_domain</comment>
        <translation>Домен</translation>
    </message>
    <message>
        <source>Zone</source>
        <comment>str_zone</comment>
        <translation>Зона</translation>
    </message>
    <message>
        <source>Group</source>
        <comment>str_group</comment>
        <translation>Группа</translation>
    </message>
    <message>
        <source>Note</source>
        <comment>str_note</comment>
        <translation>Примечание</translation>
    </message>
    <message>
        <source>Status</source>
        <comment>str_domainstatus</comment>
        <translation>Статус</translation>
    </message>
    <message>
        <source>Server</source>
        <comment>str_server</comment>
        <translation>Сервер</translation>
    </message>
    <message>
        <source>Proxy server</source>
        <comment>str_proxy</comment>
        <translation>Прокси-сервер</translation>
    </message>
    <message>
        <source>Request time</source>
        <comment>str_requesttime</comment>
        <translation>Время запроса</translation>
    </message>
    <message>
        <source>Verified</source>
        <comment>str_verified</comment>
        <translation>Проверен</translation>
    </message>
    <message>
        <source>Person</source>
        <comment>str_person</comment>
        <translation>Персона</translation>
    </message>
    <message>
        <source>Organization</source>
        <comment>str_organization</comment>
        <translation>Организация</translation>
    </message>
    <message>
        <source>Registrar</source>
        <comment>str_registrar</comment>
        <translation>Регистратор</translation>
    </message>
    <message>
        <source>Created</source>
        <comment>str_created</comment>
        <translation>Создан</translation>
    </message>
    <message>
        <source>Expires</source>
        <comment>str_paidtill</comment>
        <translation>Оплачен до</translation>
    </message>
    <message>
        <source>Free date</source>
        <comment>str_freedate</comment>
        <translation>Дата освобождения</translation>
    </message>
    <message>
        <source>DNS servers</source>
        <comment>str_nserver</comment>
        <translation>DNS-серверы</translation>
    </message>
    <message>
        <source>Updated</source>
        <comment>str_updated</comment>
        <translation>Обновлён</translation>
    </message>
    <message>
        <source>Registry Domain ID</source>
        <comment>str_regdmnid</comment>
        <translation>ID домена в реестре</translation>
    </message>
    <message>
        <source>Registry IANA ID</source>
        <comment>str_regianaid</comment>
        <translation>IANA ID регистратора</translation>
    </message>
    <message>
        <source>File is not recognized</source>
        <comment>str_filenotrecogn</comment>
        <translation>Файл не распознан</translation>
    </message>
    <message>
        <source>This version of the document is not supported</source>
        <comment>str_versionisnotsupported</comment>
        <translation>Эта версия документа не поддерживается</translation>
    </message>
    <message>
        <source>No server</source>
        <comment>str_rcerrnoserver</comment>
        <translation>Нет сервера</translation>
    </message>
    <message>
        <source>No whois server serves this zone; a record for it can be added in whois-servers.conf in the settings folder - &quot;No server&quot;</source>
        <comment>str_mircerrnoserver</comment>
        <translation>Ни один whois-сервер не обслуживает эту зону; запись для неё можно добавить в whois-servers.conf в папке настроек - &quot;Нет сервера&quot;</translation>
    </message>
</context>
<context>
    <name>DesktopProgram</name>
    <message>
        <source>Whois servers</source>
        <translation>Серверы whois</translation>
    </message>
    <message>
        <source>Some whois server records could not be read; the others are used:</source>
        <translation>Некоторые записи whois-серверов не удалось прочитать; используются остальные:</translation>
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
    <message>
        <source>No names were made, so nothing was added: every combination is empty, longer than the longest name allowed, or starts or ends with a hyphen.</source>
        <translation>Не получилось ни одного имени, ничего не добавлено: каждая комбинация пуста, длиннее допустимого имени или начинается либо заканчивается дефисом.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Fetching the RDAP bootstrap file...</source>
        <translation>Загрузка файла начальной настройки RDAP...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>The RDAP bootstrap file of %1 is now in use.</source>
        <translation>Используется файл начальной настройки RDAP от %1.</translation>
    </message>
    <message>
        <source>The RDAP bootstrap file was not updated: %1</source>
        <translation>Файл начальной настройки RDAP не обновлён: %1</translation>
    </message>
</context>
<context>
    <name>ScanStart</name>
    <message>
        <source>Starting the scan...</source>
        <translation>Запуск проверки...</translation>
    </message>
</context>
<context>
    <name>korv::ColumnsDialog</name>
    <message>
        <source>Show columns</source>
        <translation>Показывать столбцы</translation>
    </message>
</context>
<context>
    <name>korv::CommonSourceOptionsFrame</name>
    <message>
        <source>Scan with www.</source>
        <translation>Проверять с www.</translation>
    </message>
    <message>
        <source>Scan with www. subdomain</source>
        <translation>Проверять с поддоменом www.</translation>
    </message>
    <message>
        <source>Waiting for response, sec.</source>
        <translation>Ожидание ответа, с</translation>
    </message>
    <message>
        <source>Port 43 and RDAP</source>
        <translation>Порт 43 и RDAP</translation>
    </message>
    <message>
        <source>Port 43 only</source>
        <translation>Только порт 43</translation>
    </message>
    <message>
        <source>RDAP first where a zone has it</source>
        <translation>Сначала RDAP, где он есть у зоны</translation>
    </message>
    <message>
        <source>RDAP</source>
        <translation>RDAP</translation>
    </message>
</context>
<context>
    <name>korv::DomainCard</name>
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
    <name>korv::ExportOptionsDialog</name>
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
    <name>korv::InfoBar</name>
    <message>
        <source>Read more...</source>
        <translation>Подробнее...</translation>
    </message>
</context>
<context>
    <name>korv::InputNamesDialog</name>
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
    <message>
        <source>Working on the list...</source>
        <translation>Обработка списка...</translation>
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
    <message>
        <source>By mask...</source>
        <translation>По маске...</translation>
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
    <message>
        <source>&quot;%1&quot; was not taken: a key is one character of one byte (a Latin letter, a digit or a sign).</source>
        <translation>&quot;%1&quot; не принят: ключ — один символ размером в один байт (латинская буква, цифра или знак).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not taken: another record has that key.</source>
        <translation>&quot;%1&quot; не принят: такой ключ уже есть в другой записи.</translation>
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
    <name>korv::OptionsDialog</name>
    <message>
        <source>Scan</source>
        <translation>Проверка</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Группы</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Scanner options</source>
        <translation>Параметры источника</translation>
    </message>
    <message>
        <source>Maximum number of threads</source>
        <translation>Наибольшее число потоков</translation>
    </message>
    <message>
        <source>Save by defalut</source>
        <translation>Сохранить по умолчанию</translation>
    </message>
    <message>
        <source>Load default</source>
        <translation>Загрузить по умолчанию</translation>
    </message>
    <message>
        <source>Open recent domains list file</source>
        <translation>Открывать последний файл списка доменов</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Only Read</source>
        <translation>Только чтение</translation>
    </message>
    <message>
        <source>Whois servers</source>
        <translation>Серверы whois</translation>
    </message>
</context>
<context>
    <name>korv::StatusTexts</name>
    <message>
        <source>Domains: %1</source>
        <translation>Доменов: %1</translation>
    </message>
    <message>
        <source>Performed: %1%</source>
        <translation>Выполнено: %1%</translation>
    </message>
    <message>
        <source>Done: %1, failing: %2, retried: %3</source>
        <translation>Готово %1, сбоев %2, повторов %3</translation>
    </message>
    <message>
        <source>waiting for %1 limits, %2 s</source>
        <translation>ожидание лимитов %1, %2 с</translation>
    </message>
    <message>
        <source>No queries</source>
        <translation>Нет запросов</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
</context>
<context>
    <name>korv::TFrmAbout</name>
    <message>
        <source>Korv program</source>
        <translation>Программа Korv</translation>
    </message>
    <message>
        <source>Written by the Korv developers.</source>
        <translation>Авторы: разработчики Korv.</translation>
    </message>
    <message>
        <source>In developing the program used icons</source>
        <translation>При разработке программы использованы значки</translation>
    </message>
    <message>
        <source>drawn for Korv and those of your desktop&apos;s icon theme</source>
        <translation>нарисованные для Korv и из темы значков вашего рабочего стола</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>О программе...</translation>
    </message>
</context>
<context>
    <name>korv::TFrmMain</name>
    <message>
        <source>To save an existing list of domains?</source>
        <translation>Сохранить существующий список доменов?</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Новый</translation>
    </message>
    <message>
        <source>A scan is under way. It has to stop before the list changes. Stop the scan?</source>
        <translation>Идёт проверка. Прежде чем менять список, её нужно остановить. Остановить проверку?</translation>
    </message>
    <message>
        <source>Are you sure you want to exit the program?</source>
        <translation>Вы действительно хотите выйти из программы?</translation>
    </message>
    <message>
        <source>The list of domains has changed since it was last saved. Save it before exiting?</source>
        <translation>Список доменов изменился после последнего сохранения. Сохранить его перед выходом?</translation>
    </message>
    <message>
        <source>en</source>
        <comment>str_currentlangext</comment>
        <translation>ru</translation>
    </message>
    <message>
        <source>Scanning over!</source>
        <translation>Проверка завершена!</translation>
    </message>
    <message>
        <source>Korv files 2.0</source>
        <translation>Файлы Korv 2.0</translation>
    </message>
    <message>
        <source>New domains list</source>
        <translation>Новый список доменов</translation>
    </message>
    <message>
        <source>Clear domains list and create new</source>
        <translation>Очистить список доменов и создать новый</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Открыть...</translation>
    </message>
    <message>
        <source>Open file .krv</source>
        <translation>Открыть файл .krv</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Save all data to a file .krv</source>
        <translation>Сохранить все данные в файл .krv</translation>
    </message>
    <message>
        <source>Save as...</source>
        <translation>Сохранить как...</translation>
    </message>
    <message>
        <source>Save all data in a new file .krv</source>
        <translation>Сохранить все данные в новый файл .krv</translation>
    </message>
    <message>
        <source>Domains list import...</source>
        <translation>Импорт списка доменов...</translation>
    </message>
    <message>
        <source>Open domains list</source>
        <translation>Открыть список доменов</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>To complete the work with program</source>
        <translation>Завершить работу с программой</translation>
    </message>
    <message>
        <source>Copy domain(s)</source>
        <translation>Копировать домен(ы)</translation>
    </message>
    <message>
        <source>Copy domain(s) to clipboard</source>
        <translation>Копировать домен(ы) в буфер обмена</translation>
    </message>
    <message>
        <source>Insert domains</source>
        <translation>Вставить домены</translation>
    </message>
    <message>
        <source>Insert domains (as plain text) from clipboard</source>
        <translation>Вставить домены (как простой текст) из буфера обмена</translation>
    </message>
    <message>
        <source>Delete domain(s)</source>
        <translation>Удалить домен(ы)</translation>
    </message>
    <message>
        <source>Delete domain from the list</source>
        <translation>Удалить домен из списка</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Выделить все</translation>
    </message>
    <message>
        <source>To select all domains in the list</source>
        <translation>Выделить все домены в списке</translation>
    </message>
    <message>
        <source>Scan</source>
        <translation>Проверить</translation>
    </message>
    <message>
        <source>Scan selected domains</source>
        <translation>Проверить выделенные домены</translation>
    </message>
    <message>
        <source>Scan only unknown</source>
        <translation>Проверить только неизвестные</translation>
    </message>
    <message>
        <source>Scan only domains for unknown parameters (not requested or error)</source>
        <translation>Проверить только домены с неизвестными данными (не запрошенные или с ошибкой)</translation>
    </message>
    <message>
        <source>Scan all domains</source>
        <translation>Проверить все домены</translation>
    </message>
    <message>
        <source>Scan all domains in the list</source>
        <translation>Проверить все домены списка</translation>
    </message>
    <message>
        <source>Pause scanning</source>
        <translation>Приостановить проверку</translation>
    </message>
    <message>
        <source>To pause the scanning</source>
        <translation>Приостановить проверку</translation>
    </message>
    <message>
        <source>Stop scanning</source>
        <translation>Остановить проверку</translation>
    </message>
    <message>
        <source>To stop the scanning</source>
        <translation>Остановить проверку</translation>
    </message>
    <message>
        <source>Simple list</source>
        <translation>Простой список</translation>
    </message>
    <message>
        <source>Simple domains list</source>
        <translation>Простой список доменов</translation>
    </message>
    <message>
        <source>Domains report</source>
        <translation>Отчёт по доменам</translation>
    </message>
    <message>
        <source>List domains in report view</source>
        <translation>Показать домены в виде отчёта</translation>
    </message>
    <message>
        <source>Hide window</source>
        <translation>Скрыть окно</translation>
    </message>
    <message>
        <source>Hide program window</source>
        <translation>Скрыть окно программы</translation>
    </message>
    <message>
        <source>Show window</source>
        <translation>Показать окно</translation>
    </message>
    <message>
        <source>Show program window</source>
        <translation>Показать окно программы</translation>
    </message>
    <message>
        <source>Domain names generator...</source>
        <translation>Генератор доменных имён...</translation>
    </message>
    <message>
        <source>To show domain names generator</source>
        <translation>Показать генератор доменных имён</translation>
    </message>
    <message>
        <source>Domains generator by mask...</source>
        <translation>Генератор доменов по маске...</translation>
    </message>
    <message>
        <source>Domain names generator by mask pattern</source>
        <translation>Генератор доменных имён по шаблону маски</translation>
    </message>
    <message>
        <source>Help online...</source>
        <translation>Справка в сети...</translation>
    </message>
    <message>
        <source>Open the help pages on the Korv web site</source>
        <translation>Открыть страницы справки на сайте Korv</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>О программе...</translation>
    </message>
    <message>
        <source>Software &amp; developer information</source>
        <translation>О программе и разработчиках</translation>
    </message>
    <message>
        <source>Open recent</source>
        <translation>Недавние файлы</translation>
    </message>
    <message>
        <source>Tool bar</source>
        <translation>Панель инструментов</translation>
    </message>
    <message>
        <source>Do you want to create a new list of domains?</source>
        <translation>Создать новый список доменов?</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Открыть файл</translation>
    </message>
    <message>
        <source>Save file as</source>
        <translation>Сохранить файл как</translation>
    </message>
    <message>
        <source>Domains</source>
        <translation>Доменов</translation>
    </message>
    <message>
        <source>No queries</source>
        <translation>Нет запросов</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Performed</source>
        <translation>Выполнено</translation>
    </message>
    <message>
        <source>Data export...</source>
        <translation>Экспорт данных...</translation>
    </message>
    <message>
        <source>Save the domains list with parameters</source>
        <translation>Сохранить список доменов с параметрами</translation>
    </message>
    <message>
        <source>Domain card...</source>
        <translation>Карточка домена...</translation>
    </message>
    <message>
        <source>Domain information card</source>
        <translation>Информационная карточка домена</translation>
    </message>
    <message>
        <source>Add domains...</source>
        <translation>Добавить домены...</translation>
    </message>
    <message>
        <source>Add domains to the list</source>
        <translation>Добавить домены в список</translation>
    </message>
    <message>
        <source>Remove dublicates</source>
        <translation>Удалить дубликаты</translation>
    </message>
    <message>
        <source>To remove a duplicates</source>
        <translation>Удалить повторяющиеся домены</translation>
    </message>
    <message>
        <source>As comma delimited list</source>
        <translation>Списком через запятую</translation>
    </message>
    <message>
        <source>As punycode presence</source>
        <translation>В виде punycode</translation>
    </message>
    <message>
        <source>Reset &quot;ban&quot; list</source>
        <translation>Сбросить список &quot;бана&quot;</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Параметры...</translation>
    </message>
    <message>
        <source>Program options</source>
        <translation>Параметры программы</translation>
    </message>
    <message>
        <source>Edit columns...</source>
        <translation>Настроить колонки...</translation>
    </message>
    <message>
        <source>Select visible columns</source>
        <translation>Выбрать видимые колонки</translation>
    </message>
    <message>
        <source>Save columns by default...</source>
        <translation>Сохранить колонки по умолчанию...</translation>
    </message>
    <message>
        <source>Save columns by default</source>
        <translation>Сохранить колонки по умолчанию</translation>
    </message>
    <message>
        <source>Select domains by state</source>
        <translation>Выделить домены по состоянию</translation>
    </message>
    <message>
        <source>Set group</source>
        <translation>Назначить группу</translation>
    </message>
    <message>
        <source>Set a group for the selected domains</source>
        <translation>Назначить группу выделенным доменам</translation>
    </message>
    <message>
        <source>Go to...</source>
        <translation>Перейти...</translation>
    </message>
    <message>
        <source>Copy options</source>
        <translation>Параметры копирования</translation>
    </message>
    <message>
        <source>Ban list is empty</source>
        <translation>Список бана пуст</translation>
    </message>
    <message>
        <source>Clear ban list</source>
        <translation>Очистить список бана</translation>
    </message>
    <message>
        <source>Plain text files (*.txt)</source>
        <translation>Текстовые файлы (*.txt)</translation>
    </message>
    <message>
        <source>Delimited text files (*.csv)</source>
        <translation>Текстовые файлы с разделителями (*.csv)</translation>
    </message>
    <message>
        <source>Save columns settings are default for all new projects?</source>
        <translation>Сохранить настройки колонок по умолчанию для всех новых проектов?</translation>
    </message>
    <message>
        <source>Text files (*.txt)</source>
        <translation>Текстовые файлы (*.txt)</translation>
    </message>
    <message>
        <source>All file types (*.*)</source>
        <translation>Все типы файлов (*.*)</translation>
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
        <source>&amp;Scan</source>
        <translation>П&amp;роверка</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>С&amp;ервис</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Вид</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>Opening %1...</source>
        <translation>Открытие %1...</translation>
    </message>
    <message>
        <source>The document was opened only in part (rows read: %1). Save asks before it writes over the file.</source>
        <translation>Документ открыт лишь частично (прочитано строк: %1). Перед записью поверх файла команда «Сохранить» спросит.</translation>
    </message>
    <message>
        <source>Some texts of the document were longer than the program keeps and were cut (names: %1, to %2 bytes; other texts of rows: %3, to %4 bytes; group names: %5, to %6 bytes). Everything else was read. Save asks before it writes over the file.</source>
        <translation>Некоторые тексты документа длиннее, чем хранит программа, и были обрезаны (имён: %1, до %2 байт; других текстов строк: %3, до %4 байт; названий групп: %5, до %6 байт). Всё остальное прочитано. Перед записью поверх файла команда «Сохранить» спросит.</translation>
    </message>
    <message>
        <source>(opened in part)</source>
        <translation>(открыт частично)</translation>
    </message>
    <message>
        <source>Importing %1...</source>
        <translation>Импорт %1...</translation>
    </message>
    <message>
        <source>%1 was opened only in part. Saving over it would replace the whole file with what was read. Save the list under a new name?</source>
        <translation>%1 открыт лишь частично. Сохранение поверх него заменит весь файл прочитанной частью. Сохранить список под новым именем?</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>Перезаписать</translation>
    </message>
    <message>
        <source>Update RDAP bootstrap file...</source>
        <translation>Обновить файл начальной настройки RDAP...</translation>
    </message>
    <message>
        <source>Fetch IANA&apos;s current list of RDAP services</source>
        <translation>Загрузить текущий список служб RDAP от IANA</translation>
    </message>
    <message>
        <source>When the program last ended, the list of domains had changes that were not saved. The list was kept. Open it?

&quot;No&quot; deletes the kept list.</source>
        <translation>Когда программа завершилась в прошлый раз, в списке доменов были несохранённые изменения. Список сохранён отдельно. Открыть его?

«Нет» удалит сохранённый список.</translation>
    </message>
    <message>
        <source>%1 more groups: choose them in the domain card</source>
        <translation>Ещё групп: %1 — выберите их в карточке домена</translation>
    </message>
    <message>
        <source>There are no domains to export; no file was written.</source>
        <translation>Нет доменов для экспорта; файл не записан.</translation>
    </message>
</context>
<context>
    <name>korv::WhoisServersPage</name>
    <message>
        <source>%1 d</source>
        <translation>%1 д</translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 ч</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 мин</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 мс</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Номер</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Хост</translation>
    </message>
    <message>
        <source>Zones</source>
        <translation>Зоны</translation>
    </message>
    <message>
        <source>Request limit</source>
        <translation>Лимит запросов</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Источник</translation>
    </message>
    <message>
        <source>Records from whois-servers.conf; a host is changed with HostN in section [WhoisServers] of the settings.</source>
        <translation>Записи из whois-servers.conf; хост меняется ключом HostN в разделе [WhoisServers] настроек.</translation>
    </message>
    <message>
        <source> (settings)</source>
        <translation> (настройки)</translation>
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
