<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AlignCommand</name>
    <message>
        <source>Give the measuring instrument with --meter, for example --meter tcp:192.168.1.20:5025.</source>
        <translation>请用 --meter 指定测量仪器，例如 --meter tcp:192.168.1.20:5025。</translation>
    </message>
    <message>
        <source>Nothing was sent to the radio.</source>
        <translation>没有向对讲机发送任何数据。</translation>
    </message>
    <message>
        <source>Every step passed; the tune data were written to the radio.</source>
        <translation>所有步骤均合格；调谐数据已写入对讲机。</translation>
    </message>
    <message>
        <source>Every step passed; nothing was written to the radio.</source>
        <translation>所有步骤均合格；没有向对讲机写入数据。</translation>
    </message>
    <message>
        <source>Stopped by %1; nothing was sent to the radio.</source>
        <translation>已被 %1 停止；没有向对讲机发送任何数据。</translation>
    </message>
    <message>
        <source>%1 received: stopping.</source>
        <translation>收到 %1：正在停止。</translation>
    </message>
    <message>
        <source>The report must be a .json, .html, .pdf or .xml (JUnit) file.</source>
        <translation>报告必须是 .json、.html、.pdf 或 .xml（JUnit）文件。</translation>
    </message>
</context>
<context>
    <name>AlignProcedure</name>
    <message>
        <source>it is not an object.</source>
        <translation>它不是一个对象。</translation>
    </message>
    <message>
        <source>unknown key &quot;%1&quot;; a step takes %2.</source>
        <translation>未知的键“%1”；步骤只接受 %2。</translation>
    </message>
    <message>
        <source>&quot;value&quot; must name the value to align.</source>
        <translation>“value”必须给出要校准的值的名称。</translation>
    </message>
    <message>
        <source>no value that can be aligned is called &quot;%1&quot;.</source>
        <translation>没有名为“%1”的可校准值。</translation>
    </message>
    <message>
        <source>Did you mean &quot;%1&quot;?</source>
        <translation>您是不是指“%1”？</translation>
    </message>
    <message>
        <source>&quot;setup&quot; must be a list of instrument commands.</source>
        <translation>“setup”必须是仪器命令的列表。</translation>
    </message>
    <message>
        <source>every entry of &quot;setup&quot; must be one instrument command.</source>
        <translation>“setup”的每一项必须是一条仪器命令。</translation>
    </message>
    <message>
        <source>&quot;measure&quot; must be the instrument&apos;s query, for example &quot;MEAS:FERR?&quot;.</source>
        <translation>“measure”必须是仪器的查询命令，例如“MEAS:FERR?”。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; must be a number.</source>
        <translation>“%1”必须是数字。</translation>
    </message>
    <message>
        <source>the limits must hold the target: low &lt;= target &lt;= high.</source>
        <translation>上下限必须包含目标值：low &lt;= target &lt;= high。</translation>
    </message>
    <message>
        <source>&quot;unit&quot; must be a text.</source>
        <translation>“unit”必须是文本。</translation>
    </message>
    <message>
        <source>%1 keys the transmitter: &quot;tx&quot; must give its transmit time, 1 to 10 seconds.</source>
        <translation>%1 会使发射机发射：“tx”必须给出发射时长，1 到 10 秒。</translation>
    </message>
    <message>
        <source>%1 does not key the transmitter; leave &quot;tx&quot; out.</source>
        <translation>%1 不会使发射机发射；请去掉“tx”。</translation>
    </message>
    <message>
        <source>&quot;settle_ms&quot; must be a whole number from 0 to %1.</source>
        <translation>“settle_ms”必须是 0 到 %1 之间的整数。</translation>
    </message>
    <message>
        <source>&quot;settle_ms&quot; must be shorter than the transmit time of %1 s, or the transmitter is off when the reading is taken.</source>
        <translation>“settle_ms”必须短于 %1 秒的发射时长，否则读数时发射机已经停止发射。</translation>
    </message>
    <message>
        <source>&quot;max_tries&quot; must be a whole number from 1 to %1.</source>
        <translation>“max_tries”必须是 1 到 %1 之间的整数。</translation>
    </message>
    <message>
        <source>Step %1: %2</source>
        <translation>第 %1 步：%2</translation>
    </message>
    <message>
        <source>It is not valid JSON (%1 at character %2).</source>
        <translation>它不是有效的 JSON（第 %2 个字符处：%1）。</translation>
    </message>
    <message>
        <source>It must be one JSON object with &quot;name&quot; and &quot;steps&quot;.</source>
        <translation>它必须是一个含有“name”和“steps”的 JSON 对象。</translation>
    </message>
    <message>
        <source>&quot;name&quot; must give the procedure a name.</source>
        <translation>“name”必须给出校准流程的名称。</translation>
    </message>
    <message>
        <source>&quot;steps&quot; must be a list of at least one step.</source>
        <translation>“steps”必须是至少含一个步骤的列表。</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>文件不存在。</translation>
    </message>
    <message>
        <source>It is not a procedure file.</source>
        <translation>它不是校准流程文件。</translation>
    </message>
    <message>
        <source>The file cannot be read: %1</source>
        <translation>无法读取文件：%1</translation>
    </message>
    <message>
        <source>%1 does not key the transmitter; leave &quot;min_valid&quot; out.</source>
        <translation>%1 不会使发射机发射，请去掉 “min_valid”。</translation>
    </message>
    <message>
        <source>Unknown key &quot;%1&quot;; a procedure holds %2.</source>
        <translation>未知的键“%1”；校准流程只包含 %2。</translation>
    </message>
    <message>
        <source>&quot;max_key_s&quot; must be a whole number from 1 to %1.</source>
        <translation>“max_key_s” 必须是 1 到 %1 之间的整数。</translation>
    </message>
    <message>
        <source>&quot;cooldown_ms&quot; must be a whole number from 0 to %1.</source>
        <translation>“cooldown_ms” 必须是 0 到 %1 之间的整数。</translation>
    </message>
    <message>
        <source>Step %1: its transmit time of %2 s is longer than &quot;max_key_s&quot; (%3 s).</source>
        <translation>第 %1 步：其发射时间 %2 秒长于 “max_key_s”（%3 秒）。</translation>
    </message>
    <message>
        <source>&quot;opc_ms&quot; must be a whole number from 1 to %1.</source>
        <translation>“opc_ms” 必须是 1 到 %1 之间的整数。</translation>
    </message>
    <message>
        <source>&quot;instrument_idn&quot; must be a regular expression that the instrument&apos;s answer to *IDN? matches.</source>
        <translation>“instrument_idn” 必须是与仪器对 *IDN? 的回答相匹配的正则表达式。</translation>
    </message>
</context>
<context>
    <name>AlignRadio</name>
    <message>
        <source>The radio did not answer; the read was given up.</source>
        <translation>对讲机无应答；已放弃读取。</translation>
    </message>
    <message>
        <source>The radio did not answer; the write was given up. The radio may hold part of the new data: write it again before use.</source>
        <translation>对讲机无应答；已放弃写入。对讲机中可能只有部分新数据：使用前请重新写入。</translation>
    </message>
    <message>
        <source>The frame did not leave the port %1.</source>
        <translation>数据帧没有从端口 %1 发出。</translation>
    </message>
    <message>
        <source>a frame did not leave the port %1</source>
        <translation>有一帧未能从端口 %1 发出</translation>
    </message>
    <message>
        <source>No backup could be written: %1</source>
        <translation>无法写入备份：%1</translation>
    </message>
</context>
<context>
    <name>AlignReport</name>
    <message>
        <source>running</source>
        <translation>进行中</translation>
    </message>
    <message>
        <source>every step passed</source>
        <translation>所有步骤均合格</translation>
    </message>
    <message>
        <source>some step outside its limits</source>
        <translation>有步骤超出上下限</translation>
    </message>
    <message>
        <source>instrument fault</source>
        <translation>仪器故障</translation>
    </message>
    <message>
        <source>the radio did not answer</source>
        <translation>对讲机无应答</translation>
    </message>
    <message>
        <source>the radio&apos;s port failed</source>
        <translation>对讲机的串口出错</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>Instrument</source>
        <translation>仪器</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>The tune data were written to the radio.</source>
        <translation>调谐数据已写入对讲机。</translation>
    </message>
    <message>
        <source>Nothing was written to the radio.</source>
        <translation>没有向对讲机写入数据。</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>目标</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>上下限</translation>
    </message>
    <message>
        <source>Old value</source>
        <translation>原值</translation>
    </message>
    <message>
        <source>New value</source>
        <translation>新值</translation>
    </message>
    <message>
        <source>Reading</source>
        <translation>读数</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>步骤</translation>
    </message>
    <message>
        <source>Try</source>
        <translation>尝试</translation>
    </message>
    <message>
        <source>This program cannot draw an HTML or PDF report.</source>
        <translation>本程序无法绘制 HTML 或 PDF 报告。</translation>
    </message>
    <message>
        <source>Radio</source>
        <translation>对讲机</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作人员</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>工位</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>软件</translation>
    </message>
    <message>
        <source>Procedure file</source>
        <translation>校准流程文件</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>报告编号</translation>
    </message>
    <message>
        <source>The report must be a .json, .html, .pdf or .xml (JUnit) file.</source>
        <translation>报告必须是 .json、.html、.pdf 或 .xml（JUnit）文件。</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Steps that did not pass</source>
        <translation>未通过的步骤</translation>
    </message>
    <message>
        <source>value set in the radio</source>
        <translation>写入对讲机的值</translation>
    </message>
    <message>
        <source>Signatures</source>
        <translation>签名</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Signature</source>
        <translation>签字</translation>
    </message>
    <message>
        <source>Performed by</source>
        <translation>执行人</translation>
    </message>
    <message>
        <source>Checked by</source>
        <translation>审核人</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>第 %1 页，共 %2 页</translation>
    </message>
    <message>
        <source>Instrument calibrated until</source>
        <translation>仪器校准有效期至</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>温度</translation>
    </message>
</context>
<context>
    <name>AlignRun</name>
    <message>
        <source>Reading the whole radio...</source>
        <translation>正在读取整个对讲机……</translation>
    </message>
    <message>
        <source>Backup of the radio: %1</source>
        <translation>对讲机的备份：%1</translation>
    </message>
    <message>
        <source>The run was stopped.</source>
        <translation>校准已停止。</translation>
    </message>
    <message>
        <source>Step %1: %2, now %3</source>
        <translation>第 %1 步：%2，当前 %3</translation>
    </message>
    <message>
        <source>Step %1: %2</source>
        <translation>第 %1 步：%2</translation>
    </message>
    <message>
        <source>Step %1: try %2, value %3, reading %4 %5</source>
        <translation>第 %1 步：第 %2 次尝试，值 %3，读数 %4 %5</translation>
    </message>
    <message>
        <source>No value brought the reading within %1 to %2 %3; the nearest was %4 at %5.</source>
        <translation>没有任何值使读数落在 %1 到 %2 %3 之内；最接近的是值 %5 时的 %4。</translation>
    </message>
    <message>
        <source>Step %1: %2, value %3</source>
        <translation>第 %1 步：%2，值 %3</translation>
    </message>
    <message>
        <source>Writing the tune data to the radio...</source>
        <translation>正在向对讲机写入调谐数据……</translation>
    </message>
    <message>
        <source>The tune data are being written; the run ends when the write is complete.</source>
        <translation>正在写入调谐数据；写入完成后校准结束。</translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>已停止。</translation>
    </message>
    <message>
        <source>Nothing was written.</source>
        <translation>没有写入任何数据。</translation>
    </message>
    <message>
        <source>Putting back the values the run changed...</source>
        <translation>正在恢复校准改变过的值……</translation>
    </message>
    <message>
        <source>Every value the run changed was put back; nothing was written.</source>
        <translation>校准改变过的每个值都已恢复；没有写入任何数据。</translation>
    </message>
    <message>
        <source>The values could not all be put back (%1): the radio may still hold values tried on words %2. Read it or write a known file before use.</source>
        <translation>未能恢复所有的值（%1）：对讲机的字 %2 可能仍保存着尝试过的值。使用前请读取对讲机或写入一个已知的文件。</translation>
    </message>
    <message>
        <source>Some step ended outside its limits.</source>
        <translation>有步骤结束时超出了上下限。</translation>
    </message>
    <message>
        <source>The write is complete; the run was stopped after it.</source>
        <translation>写入已完成；校准在写入后停止。</translation>
    </message>
    <message>
        <source>The reading came %1 ms after the frame that keyed the transmitter for %2 s; it is not taken. Make settle_ms and the instrument&apos;s reply shorter, or tx longer.</source>
        <translation>读数在使发射机发射 %2 秒的帧之后 %1 毫秒才到达，不予采用。请缩短 settle_ms 和仪器的应答时间，或加长 tx。</translation>
    </message>
    <message>
        <source>Instrument: %1</source>
        <translation>仪器：%1</translation>
    </message>
    <message>
        <source>The instrument did not say what it is (*IDN?).</source>
        <translation>仪器没有回答它是什么型号（*IDN?）。</translation>
    </message>
    <message>
        <source>Step %1: the transmitter has been keyed for %2 s; it rests for %3 ms.</source>
        <translation>第 %1 步：发射机已连续发射 %2 秒，现休息 %3 毫秒。</translation>
    </message>
    <message>
        <source>The reading %1 %2 is below min_valid (%3 %2): the transmitter seems not to be keyed, so it is not taken.</source>
        <translation>读数 %1 %2 低于 min_valid（%3 %2）：发射机似乎没有发射，此读数不予采用。</translation>
    </message>
    <message>
        <source>(SYST:ERR? after the step&apos;s setup)</source>
        <translation>（步骤设置后的 SYST:ERR?）</translation>
    </message>
    <message>
        <source>The instrument&apos;s error queue (SYST:ERR?) answered &quot;%1&quot;, which is no error entry.</source>
        <translation>仪器的错误队列（SYST:ERR?）回答了“%1”，这不是错误条目。</translation>
    </message>
    <message>
        <source>The instrument refused the step&apos;s setup: %1.</source>
        <translation>仪器拒绝了该步骤的设置：%1。</translation>
    </message>
    <message>
        <source>The instrument &quot;%1&quot; is not one this procedure is for (instrument_idn: %2); nothing was sent to the radio.</source>
        <translation>仪器“%1”不是此校准流程所针对的仪器（instrument_idn：%2）；没有向对讲机发送任何内容。</translation>
    </message>
    <message>
        <source>The instrument did not finish the step&apos;s setup within %1 ms (*OPC?).</source>
        <translation>仪器未在 %1 毫秒内完成该步骤的设置（*OPC?）。</translation>
    </message>
    <message>
        <source>The station file lists no calibration for the instrument &quot;%1&quot;; nothing was sent to the radio.</source>
        <translation>工位文件中没有仪器“%1”的校准记录；未向对讲机发送任何内容。</translation>
    </message>
    <message>
        <source>The instrument&apos;s calibration ran out on %1; nothing was sent to the radio.</source>
        <translation>仪器的校准已于 %1 到期；未向对讲机发送任何内容。</translation>
    </message>
    <message>
        <source>Calibrated until %1</source>
        <translation>校准有效期至 %1</translation>
    </message>
</context>
<context>
    <name>AlignStepResult</name>
    <message>
        <source>waiting</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>running</source>
        <translation>进行中</translation>
    </message>
    <message>
        <source>passed</source>
        <translation>合格</translation>
    </message>
    <message>
        <source>outside the limits</source>
        <translation>超出上下限</translation>
    </message>
    <message>
        <source>instrument fault</source>
        <translation>仪器故障</translation>
    </message>
    <message>
        <source>frame not sent</source>
        <translation>数据帧未发出</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>skipped</source>
        <translation>已跳过</translation>
    </message>
</context>
<context>
    <name>BackupStore</name>
    <message>
        <source>No data folder</source>
        <translation>没有数据文件夹</translation>
    </message>
    <message>
        <source>Cannot create %1</source>
        <translation>无法创建 %1</translation>
    </message>
    <message>
        <source>The new backup is gone from the folder</source>
        <translation>新的备份已不在文件夹中</translation>
    </message>
    <message>
        <source>No free file name</source>
        <translation>没有可用的文件名</translation>
    </message>
</context>
<context>
    <name>CliArguments</name>
    <message>
        <source>The option %1 takes no value.</source>
        <translation>选项 %1 不带值。</translation>
    </message>
    <message>
        <source>The option %1 needs a value.</source>
        <translation>选项 %1 需要一个值。</translation>
    </message>
    <message>
        <source>The option %1 needs a whole number, not &quot;%2&quot;.</source>
        <translation>选项 %1 需要一个整数，而不是“%2”。</translation>
    </message>
    <message>
        <source>Unknown option: %1</source>
        <translation>未知选项：%1</translation>
    </message>
    <message>
        <source>The COM port number must lie between 1 and 99.</source>
        <translation>串口号必须在 1 到 99 之间。</translation>
    </message>
    <message>
        <source>The number of retries cannot be negative.</source>
        <translation>重试次数不能为负数。</translation>
    </message>
    <message>
        <source>The transmit time must lie between 1 and 10 seconds.</source>
        <translation>发射时长必须在 1 到 10 秒之间。</translation>
    </message>
    <message>
        <source>The option --temperature needs the room&apos;s temperature in degrees Celsius, for example 23.5, not &quot;%1&quot;.</source>
        <translation>选项 --temperature 需要以摄氏度表示的室温，例如 23.5，而不是“%1”。</translation>
    </message>
</context>
<context>
    <name>CliCommands</name>
    <message>
        <source>--direct writes without a question; --yes answers it. Give one.</source>
        <translation>--direct 不提问直接写入；--yes 回答提问。请只给出其中一个。</translation>
    </message>
    <message>
        <source>The input is not a terminal, so nobody can answer the question before the write: give --yes to write after the list of changes, or --direct to write without reading the radio first. Nothing was read or written.</source>
        <translation>输入不是终端，无人能回答写入前的提问：给出 --yes 可在列出改变后写入，给出 --direct 可不先读取对讲机直接写入。未读取也未写入任何数据。</translation>
    </message>
    <message>
        <source>Nothing was written: the radio&apos;s data could not be kept in the backups folder (%1).</source>
        <translation>未写入任何数据：无法在备份文件夹中保留对讲机的数据（%1）。</translation>
    </message>
    <message>
        <source>The radio&apos;s data before the write is in the backup %1.</source>
        <translation>写入前对讲机的数据保存在备份 %1 中。</translation>
    </message>
    <message>
        <source>(keys the transmitter)</source>
        <translation>（使发射机发射）</translation>
    </message>
    <message>
        <source>The radio already holds every value of this write.</source>
        <translation>对讲机已含有本次写入的所有值。</translation>
    </message>
    <message>
        <source>The radio&apos;s data as it is now is kept in the backup %1.</source>
        <translation>对讲机当前的数据已保存在备份 %1 中。</translation>
    </message>
    <message>
        <source>Write into the radio? [y/N] </source>
        <translation>写入对讲机？[y/N] </translation>
    </message>
    <message>
        <source>y</source>
        <translation>y</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>Nothing was written.</source>
        <translation>未写入任何数据。</translation>
    </message>
    <message>
        <source>Written, but the read back did not complete, so the write is not checked.</source>
        <translation>已写入，但回读未完成，写入未经核对。</translation>
    </message>
    <message>
        <source>Written and checked: the radio holds every value of this write.</source>
        <translation>已写入并核对：对讲机含有本次写入的所有值。</translation>
    </message>
    <message numerus="yes">
        <source>The write changes %n value(s) in the radio.</source>
        <translation>
            <numerusform>本次写入将改变对讲机中的 %n 个值。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Written, but the radio differs from the data in %n value(s).</source>
        <translation>
            <numerusform>已写入，但对讲机与数据有 %n 个值不同。</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 is already there; nothing was read. Give --force to replace it with the radio&apos;s data.</source>
        <translation>%1 已存在，未读取任何数据。给出 --force 可用对讲机的数据替换它。</translation>
    </message>
    <message>
        <source>%1 was left as it is.</source>
        <translation>%1 保持原样，未被改动。</translation>
    </message>
    <message>
        <source>The radio has the new value; the file does not.</source>
        <translation>对讲机已有新值，但文件中没有。</translation>
    </message>
    <message>
        <source>No command given.</source>
        <translation>没有给出命令。</translation>
    </message>
    <message>
        <source>Wrong number of arguments for &quot;%1&quot;.</source>
        <translation>“%1”的参数个数不对。</translation>
    </message>
    <message>
        <source>The option %1 does not apply to &quot;%2&quot;.</source>
        <translation>选项 %1 不适用于“%2”。</translation>
    </message>
    <message>
        <source>Run &quot;rq73tune-cli --help&quot; for the commands and options.</source>
        <translation>运行“rq73tune-cli --help”查看命令和选项。</translation>
    </message>
    <message>
        <source>The file was left as it is; nothing was read.</source>
        <translation>文件保持原样；没有读取任何数据。</translation>
    </message>
    <message>
        <source>file</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>radio</source>
        <translation>对讲机</translation>
    </message>
    <message>
        <source>The radio holds the same data as the file.</source>
        <translation>对讲机中的数据与文件相同。</translation>
    </message>
    <message numerus="yes">
        <source>The radio differs from the file in %n value(s).</source>
        <translation>
            <numerusform>对讲机与文件有 %n 个值不同。</numerusform>
        </translation>
    </message>
    <message>
        <source>Give either a data file with --file or --radio.</source>
        <translation>请用 --file 指定数据文件，或者用 --radio，二者选一。</translation>
    </message>
    <message>
        <source>The radio does not report %1: it is kept in data files only.</source>
        <translation>对讲机不会报告 %1：它只保存在数据文件中。</translation>
    </message>
    <message>
        <source>Give a data file with --file, the radio with --radio, or both.</source>
        <translation>请用 --file 指定数据文件，或用 --radio 指定对讲机，或者两者都给。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a whole number.</source>
        <translation>“%1”不是整数。</translation>
    </message>
    <message>
        <source>The transmit time is kept in the data file; it is never sent to the radio. Use --tx to choose it for one value.</source>
        <translation>发射时长保存在数据文件中，从不发送给对讲机。请用 --tx 为单个值选择发射时长。</translation>
    </message>
    <message>
        <source>%1 is not a tune value; the tune windows never send it to the radio.</source>
        <translation>%1 不是调谐值；调谐窗口从不把它发送给对讲机。</translation>
    </message>
    <message>
        <source>A squelch value goes to the radio together with the other value of its row; give the data file that holds them with --file.</source>
        <translation>静噪值与同一行的另一个值一起发送给对讲机；请用 --file 指定保存这两个值的数据文件。</translation>
    </message>
    <message>
        <source>Nothing was sent to the radio.</source>
        <translation>没有向对讲机发送任何数据。</translation>
    </message>
    <message>
        <source>The frame did not leave the port %1.</source>
        <translation>数据帧没有从端口 %1 发出。</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>WORD</source>
        <translation>字</translation>
    </message>
    <message>
        <source>VALUE</source>
        <translation>值</translation>
    </message>
    <message>
        <source>CAPTION</source>
        <translation>说明</translation>
    </message>
    <message>
        <source>Unknown value name: %1. Did you mean: %2?</source>
        <translation>未知的数值名称：%1。您是不是要找：%2？</translation>
    </message>
    <message>
        <source>Unknown value name: %1. &quot;rq73tune-cli show FILE&quot; lists the names; word addresses run from 0 to %2.</source>
        <translation>未知的数值名称：%1。“rq73tune-cli show FILE”会列出所有名称；字地址的范围是 0 到 %2。</translation>
    </message>
    <message>
        <source>Usage: rq73tune-cli ports [--check [--com N]]

Lists the COM ports that can be opened now, with their devices and
what the system reports about them.

Options:
  --check    for every port that has a device (or only COM N), say
             whether it can be opened, and if not why and how to fix
             it: another program holding it, a missing group, a
             USB adapter without a driver
  --com N    with --check: check COM port N only

Exit codes: 0 a port can be opened (with --com: port N can),
4 no port can be opened (with --com: port N cannot).
</source>
        <translation>用法：rq73tune-cli ports [--check [--com N]]

列出当前可以打开的串口，以及它们的设备和系统报告的信息。

选项：
  --check    对每个有设备的串口（或只对 COM N）说明能否打开；
             不能打开时说明原因和解决办法：另一个程序占用、
             缺少用户组、USB 转接器没有驱动
  --com N    与 --check 一起使用：只检查串口 N

退出码：0 有串口可以打开（给出 --com 时：串口 N 可以打开），
4 没有串口可以打开（给出 --com 时：串口 N 无法打开）。
</translation>
    </message>
    <message>
        <source>Usage: rq73tune-cli write FILE [--yes|--direct] [--com N] [--retries N]

Writes the data file FILE into the radio: the radio is read and kept
as a backup first, the changes are listed and asked for, and the
radio is read back afterwards.

Options:
  --yes        answer the question before the write with yes
  --direct     write at once, without reading the radio first
  --com N      use COM port N instead of the stored one
  --retries N  when a block keeps failing, answer Retry N times,
               then Cancel

Exit codes: 0 written, 2 the radio does not answer, 3 FILE rejected,
4 the port cannot be opened, 5 the read back differs.
</source>
        <translation>用法：rq73tune-cli write FILE [--yes|--direct] [--com N] [--retries N]

把数据文件 FILE 写入对讲机：先读取对讲机并保存为备份，列出将改变的值
并询问，写入后再回读核对。

选项：
  --yes        对写入前的提问回答“是”
  --direct     立即写入，不先读取对讲机
  --com N      使用串口 N，而不是已保存的串口
  --retries N  数据块多次失败时，回答“重试” N 次，然后“取消”

退出码：0 已写入，2 对讲机无应答，3 FILE 被拒绝，4 串口无法打开，
5 回读发现差异。
</translation>
    </message>
    <message>
        <source>Usage: rq73tune-cli verify FILE [--com N] [--retries N]

Reads the radio and lists the values in which it differs from FILE.

Options:
  --com N      use COM port N instead of the stored one
  --retries N  when a block keeps failing, answer Retry N times,
               then Cancel

Exit codes: 0 the same, 2 the radio does not answer, 3 FILE
rejected, 4 the port cannot be opened, 5 they differ.
</source>
        <translation>用法：rq73tune-cli verify FILE [--com N] [--retries N]

读取对讲机，列出它与 FILE 不同的值。

选项：
  --com N      使用串口 N，而不是已保存的串口
  --retries N  数据块多次失败时，回答“重试” N 次，然后“取消”

退出码：0 相同，2 对讲机无应答，3 FILE 被拒绝，4 串口无法打开，
5 有差异。
</translation>
    </message>
    <message>
        <source>Usage: rq73tune-cli get NAME --file FILE
       rq73tune-cli get NAME --radio [--com N] [--retries N]

Prints one value of a data file, or of the radio after reading it.
NAME is a value&apos;s name (freq-adjust, usb.mid.high.power, sq.fm.3.on,
tx-time...; &quot;show&quot; lists them all) or a word address from 0 to 511.

Options:
  --file FILE  the data file to read the value from
  --radio      read the radio instead
  --com N      use COM port N instead of the stored one
  --retries N  when a block keeps failing, answer Retry N times,
               then Cancel

Exit codes: 0 printed, 1 wrong command line, 2 the radio does not
answer, 3 FILE rejected, 4 the port cannot be opened.
</source>
        <translation>用法：rq73tune-cli get NAME --file FILE
      rq73tune-cli get NAME --radio [--com N] [--retries N]

显示数据文件中的一个值，或读取对讲机后显示它的一个值。
NAME 是值的名称（freq-adjust、usb.mid.high.power、sq.fm.3.on、
tx-time……；“show”会全部列出），或 0 到 511 的字地址。

选项：
  --file FILE  从数据文件 FILE 中读取该值
  --radio      改为读取对讲机
  --com N      使用串口 N，而不是已保存的串口
  --retries N  数据块多次失败时，回答“重试” N 次，然后“取消”

退出码：0 已显示，1 命令行有误，2 对讲机无应答，3 FILE 被拒绝，
4 串口无法打开。
</translation>
    </message>
    <message>
        <source>Usage: rq73tune-cli set NAME VALUE [--file FILE] [--radio] [--tx SECONDS] [--com N]

Stores a value in a data file and/or sends it to the radio at once,
as the tune windows do. A value outside the range of its name is
refused; nothing is stored or sent then.

Options:
  --file FILE   store the value in the data file FILE
  --radio       send the value to the radio (with --file: first)
  --tx SECONDS  transmit time of a value that keys the transmitter,
                1 to 10; without it the file&apos;s transmit time, or 6
  --com N       use COM port N instead of the stored one

Exit codes: 0 stored or sent, 1 wrong command line, 2 the value is
outside its range, 3 FILE rejected, 4 the port cannot be opened.
</source>
        <translation>用法：rq73tune-cli set NAME VALUE [--file FILE] [--radio] [--tx SECONDS] [--com N]

把一个值存入数据文件，和/或像调谐窗口一样立即发送给对讲机。
超出该名称范围的值会被拒绝，此时不存储也不发送任何内容。

选项：
  --file FILE   把该值存入数据文件 FILE
  --radio       把该值发送给对讲机（与 --file 一起时先发送）
  --tx SECONDS  使发射机发射的值的发射时长，1 到 10 秒；
                不给此选项时使用文件中的发射时长，否则为 6 秒
  --com N       使用串口 N，而不是已保存的串口

退出码：0 已存储或已发送，1 命令行有误，2 值超出范围，3 FILE 被拒绝，
4 串口无法打开。
</translation>
    </message>
    <message>
        <source>Usage: rq73tune-cli diff FILE1 FILE2

Lists the values in which two data files differ.

Exit codes: 0 the same, 3 a file rejected, 5 they differ.
</source>
        <translation>用法：rq73tune-cli diff FILE1 FILE2

列出两个数据文件中不同的值。

退出码：0 相同，3 文件被拒绝，5 有差异。
</translation>
    </message>
    <message>
        <source>Usage: rq73tune-cli show FILE [--json]

Lists every named value of a data file with its word and caption.

Options:
  --json  JSON instead of a table

Exit codes: 0 listed, 3 FILE rejected.
</source>
        <translation>用法：rq73tune-cli show FILE [--json]

列出数据文件中所有有名称的值，以及它们的字地址和标题。

选项：
  --json  输出 JSON，而不是表格

退出码：0 已列出，3 FILE 被拒绝。
</translation>
    </message>
    <message>
        <source>Usage: rq73tune-cli help [COMMAND]
       rq73tune-cli COMMAND --help

Prints the help of COMMAND, or without it the commands and options.
</source>
        <translation>用法：rq73tune-cli help [COMMAND]
      rq73tune-cli COMMAND --help

显示命令 COMMAND 的说明；不给 COMMAND 时显示所有命令和选项。
</translation>
    </message>
    <message>
        <source>Unknown command: %1. The commands are: %2.</source>
        <translation>未知命令：%1。可用的命令有：%2。</translation>
    </message>
    <message>
        <source>%1 is outside the range of %2: %3 to %4. Nothing was stored or sent.</source>
        <translation>%1 超出 %2 的范围：%3 到 %4。没有存储或发送任何内容。</translation>
    </message>
    <message>
        <source>Sent %1 = %2 to the radio; the transmitter was keyed for %3 s.</source>
        <translation>已向对讲机发送 %1 = %2；发射机发射了 %3 秒。</translation>
    </message>
    <message>
        <source>Sent %1 = %2 to the radio; the transmitter was not keyed.</source>
        <translation>已向对讲机发送 %1 = %2；发射机没有发射。</translation>
    </message>
    <message>
        <source>Usage: rq73tune-cli read FILE [--force] [--no-backup] [--com N] [--retries N]

Reads the whole radio into the data file FILE, and keeps a copy in the
backups folder as a read in the window does.

Options:
  --force      replace FILE when it is already there; what no
               transfer brings back is kept from it
  --no-backup  keep no copy in the backups folder
  --com N      use COM port N instead of the stored one
  --retries N  when a block keeps failing, answer Retry N times,
               then Cancel

Exit codes: 0 read, 2 the radio does not answer or FILE is already
there without --force, 3 FILE rejected, 4 the port cannot be opened.
</source>
        <translation>用法：rq73tune-cli read FILE [--force] [--no-backup] [--com N] [--retries N]

读取整个对讲机，存入数据文件 FILE，并像窗口中的读取一样
在备份文件夹中保存一份副本。

选项：
  --force      FILE 已存在时替换它；传输带不回来的内容保留文件中的值
  --no-backup  不在备份文件夹中保存副本
  --com N      使用串口 N，而不是已保存的串口
  --retries N  数据块多次失败时，回答“重试” N 次，然后“取消”

退出码：0 已读取，2 对讲机无应答或 FILE 已存在而未给 --force，
3 FILE 被拒绝，4 串口无法打开。
</translation>
    </message>
    <message>
        <source>The radio&apos;s data is also kept in the backup %1.</source>
        <translation>对讲机的数据也已保存在备份 %1 中。</translation>
    </message>
    <message>
        <source>The radio&apos;s data could not be kept in the backups folder (%1).</source>
        <translation>无法在备份文件夹中保存对讲机的数据（%1）。</translation>
    </message>
    <message>
        <source>Usage: rq73tune-cli COMMAND [ARGUMENTS] [OPTIONS]

Commands:
  ports [--check]          list the COM ports that can be opened, with their devices;
                           --check says why a port cannot be opened and the fix
  read FILE [--force]      read the radio into the data file FILE; a file already
                           there is replaced only with --force
  write FILE [--yes|--direct]
                           write the data file FILE into the radio: the radio is
                           read and kept as a backup first, the changes listed
                           and asked for, and the radio read back afterwards
  verify FILE              read the radio and compare it with FILE
  get NAME --file FILE     print a value of a data file
  get NAME --radio         read the radio and print a value
  set NAME VALUE [--file FILE] [--radio] [--tx SECONDS]
                           store a value in a data file and/or send it to the
                           radio at once, as the tune windows do
  diff FILE1 FILE2         list the values in which two data files differ
  show FILE [--json]       list every named value of a data file
  align PROCEDURE --meter ADDRESS [--no-write] [--save FILE] [--report FILE]
                           align the radio with a measuring instrument: read it,
                           run the steps of the procedure file, write the tune
                           data when every step passed (not with --no-write);
                           ADDRESS is tcp:HOST:PORT or serial:COMn[:BAUD], the
                           report is JSON, HTML, PDF or JUnit XML by its extension
  help [COMMAND]           the help of one command (also: COMMAND --help)

NAME is the name of a value (freq-adjust, usb.mid.high.power, sq.fm.3.on,
tx-time...; &quot;show&quot; lists them all) or a word address from 0 to 511.

Options:
  --com N          use COM port N instead of the stored one
  --retries N      when a block keeps failing, answer the question Retry N times,
                   then Cancel; without it the question is asked at a terminal
                   and answered Cancel when the input is not a terminal
  --tx SECONDS     transmit time of a value that keys the transmitter, 1 to 10;
                   without it the file&apos;s transmit time, or 6 seconds
  --json           show: JSON instead of a table
  --check          ports: check each port (with --com: port N) and say what
                   keeps it from being opened
  --force          read: replace the data file FILE when it is already there
  --no-backup      read: keep no copy of the radio&apos;s data in the backups folder
  --yes            write: answer the question before the write with yes
  --direct         write: write at once, without reading the radio first
  --help           this text
  --version        the version

Exit codes: 0 success, 1 wrong command line, 2 the radio does not answer (or read
would replace a file without --force, or set was given a value outside its range),
3 a file rejected, 4 the port cannot be opened, 5 verify, diff or the read back
after a write found differences,
6 align: a step outside its limits, 7 align: the instrument failed,
129, 130, 143 align: ended by SIGHUP, SIGINT or SIGTERM.
</source>
        <translation>用法：rq73tune-cli 命令 [参数] [选项]

命令：
  ports [--check]          列出当前可以打开的串口及其设备；
                           --check 说明串口为什么无法打开以及解决办法
  read FILE [--force]      从对讲机读取数据，存入数据文件 FILE；已有的文件
                           只有给出 --force 时才被替换
  write FILE [--yes|--direct]
                           把数据文件 FILE 写入对讲机：先读取对讲机并保存为备份，
                           列出将改变的值并询问，写入后再回读核对
  verify FILE              读取对讲机，并与 FILE 比较
  get NAME --file FILE     显示数据文件中的一个值
  get NAME --radio         读取对讲机并显示一个值
  set NAME VALUE [--file FILE] [--radio] [--tx SECONDS]
                           把一个值存入数据文件，和/或像调谐窗口一样
                           立即发送给对讲机
  diff FILE1 FILE2         列出两个数据文件中不同的值
  show FILE [--json]       列出数据文件中所有有名称的值
  align PROCEDURE --meter ADDRESS [--no-write] [--save FILE] [--report FILE]
                           用测量仪器校准对讲机：读取对讲机，执行校准流程
                           文件中的各个步骤，所有步骤合格后写入调谐数据
                           （--no-write 时不写入）；ADDRESS 为 tcp:HOST:PORT
                           或 serial:COMn[:BAUD]，报告按扩展名为 JSON、HTML、PDF 或 JUnit XML
  help [COMMAND]           显示一个命令的说明（也可用：COMMAND --help）

NAME 是值的名称（freq-adjust、usb.mid.high.power、sq.fm.3.on、
tx-time……；“show”会全部列出），或 0 到 511 的字地址。

选项：
  --com N          使用串口 N，而不是已保存的串口
  --retries N      数据块多次失败时，对提问回答“重试” N 次，然后“取消”；
                   不给此选项时，在终端上会提问，输入不是终端时回答“取消”
  --tx SECONDS     使发射机发射的值的发射时长，1 到 10 秒；
                   不给此选项时使用数据文件中的发射时长，否则为 6 秒
  --json           show：输出 JSON，而不是表格
  --check          ports：检查每个串口（给出 --com 时：串口 N），
                   说明是什么使它无法打开
  --force          read：数据文件 FILE 已存在时替换它
  --no-backup      read：不在备份文件夹中保存对讲机数据的副本
  --yes            write：对写入前的提问回答“是”
  --direct         write：立即写入，不先读取对讲机
  --help           本说明
  --version        版本

退出码：0 成功，1 命令行有误，2 对讲机无应答（或 read 未给 --force 却要替换文件，
或 set 的值超出范围），3 文件被拒绝，
4 串口无法打开，5 verify、diff 或写入后的回读发现差异，
6 align：有步骤超出上下限，7 align：仪器故障，
129、130、143 align：被 SIGHUP、SIGINT 或 SIGTERM 结束。
</translation>
    </message>
    <message>
        <source>Usage: rq73tune-cli align PROCEDURE --meter ADDRESS [--no-write]
                          [--save FILE] [--report FILE] [--com N]
                          [--dut-id ID] [--operator NAME]
                          [--station NAME] [--scpi-log FILE]
                          [--station-file FILE] [--temperature C]

Aligns the radio with a measuring instrument: reads it, runs the
steps of the procedure file and writes the tune data when every step
passed.

Options:
  --meter ADDRESS  tcp:HOST:PORT or serial:COMn[:BAUD]
  --no-write       leave the radio&apos;s memory as it was
  --save FILE      keep what the run ended with in a data file
  --report FILE    a report, JSON, HTML, PDF or JUnit (.xml) by extension
  --com N          use COM port N instead of the stored one
  --dut-id ID      the radio&apos;s identity, for the report
  --operator NAME  who ran it, for the report
  --station NAME   where it ran, for the report
  --scpi-log FILE  every line to and from the instrument, with its
                   time
  --station-file FILE
                   the station&apos;s instruments with their calibration
                   due dates (JSON); an instrument it does not list,
                   or whose calibration ran out, is not used
  --temperature C  the room&apos;s temperature in degrees Celsius, for the
                   report

A run that does not pass puts back every value it changed, with
frames that do not key the transmitter, and writes nothing; Ctrl+C,
SIGTERM and SIGHUP end it the same way.

Exit codes: 0 every step passed, 2 the radio does not answer, 3 a bad
procedure or station file, 4 the port cannot be opened, 6 a step outside its
limits, 7 the instrument failed, 129, 130, 143 ended by SIGHUP,
SIGINT or SIGTERM.
</source>
        <translation>用法：rq73tune-cli align PROCEDURE --meter ADDRESS [--no-write]
                          [--save FILE] [--report FILE] [--com N]
                          [--dut-id ID] [--operator NAME]
                          [--station NAME] [--scpi-log FILE]
                          [--station-file FILE] [--temperature C]

用测量仪器校准对讲机：读取对讲机，执行校准流程文件中的各个步骤，
所有步骤合格后写入调谐数据。

选项：
  --meter ADDRESS  tcp:HOST:PORT 或 serial:COMn[:BAUD]
  --no-write       保持对讲机的存储内容不变
  --save FILE      把运行结束时的数据保存到数据文件
  --report FILE    报告，按扩展名为 JSON、HTML、PDF 或 JUnit XML
  --com N          使用串口 N，而不是已保存的串口
  --dut-id ID      对讲机的标识，写入报告
  --operator NAME  操作人员，写入报告
  --station NAME   工位，写入报告
  --scpi-log FILE  记录与仪器往来的每一行及其时间
  --station-file FILE
                   工位仪器及其校准到期日（JSON）；文件中未列出的仪器
                   或校准已过期的仪器不予使用
  --temperature C  室温（摄氏度），写入报告

未全部合格的校准会以不使发射机发射的帧恢复它改变过的每个值，并且不写入任何数据；
Ctrl+C、SIGTERM 和 SIGHUP 以同样方式结束校准。

退出码：0 所有步骤合格，2 对讲机无应答，3 校准流程文件或工位文件有误，
4 串口无法打开，6 有步骤超出上下限，7 仪器故障，
129、130、143 被 SIGHUP、SIGINT 或 SIGTERM 结束。
</translation>
    </message>
</context>
<context>
    <name>DataFileMessage</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>A file already there was left unchanged.</source>
        <translation>原有的文件未被改动。</translation>
    </message>
    <message>
        <source>Nothing was loaded; the current data is unchanged.</source>
        <translation>未载入任何数据，当前数据保持不变。</translation>
    </message>
</context>
<context>
    <name>DataFileText</name>
    <message>
        <source>The file &quot;%1&quot; does not exist.</source>
        <translation>文件“%1”不存在。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a folder, not a regular file.</source>
        <translation>“%1”是文件夹，不是普通文件。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a regular file: it is a pipe, a device or a socket.</source>
        <translation>“%1”不是普通文件：它是管道、设备或套接字。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is a folder, not a radio data file.</source>
        <translation>“%1”是文件夹，不是对讲机数据文件。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be read.</source>
        <translation>无法读取文件“%1”。</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; is incomplete: a radio data file holds %2 bytes, this one holds %3.</source>
        <translation>文件“%1”不完整：对讲机数据文件应有 %2 字节，此文件只有 %3 字节。</translation>
    </message>
    <message>
        <source>The folder does not exist.</source>
        <translation>文件夹不存在。</translation>
    </message>
    <message>
        <source>The file cannot be created in that folder. The folder may be read-only, or you may not have permission to write there.</source>
        <translation>无法在该文件夹中创建文件。该文件夹可能是只读的，或者您没有写入权限。</translation>
    </message>
    <message>
        <source>Writing failed; the disk may be full.</source>
        <translation>写入失败，磁盘可能已满。</translation>
    </message>
    <message>
        <source>The data could not be saved to &quot;%1&quot;.</source>
        <translation>无法将数据保存到“%1”。</translation>
    </message>
    <message>
        <source>System message: %1</source>
        <translation>系统信息：%1</translation>
    </message>
    <message>
        <source>Error file！</source>
        <translation>错误的文件！</translation>
    </message>
</context>
<context>
    <name>FormAutoAlign</name>
    <message>
        <source>&amp;Browse...</source>
        <translation>浏览(&amp;B)...</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>停止(&amp;T)</translation>
    </message>
    <message>
        <source>Save &amp;Report...</source>
        <translation>保存报告(&amp;R)...</translation>
    </message>
    <message>
        <source>Auto Align</source>
        <translation>自动校准</translation>
    </message>
    <message>
        <source>tcp:HOST:PORT for the instrument&apos;s SCPI socket, or serial:COMn[:BAUD] for a serial port (9600 baud unless given)</source>
        <translation>tcp:主机:端口 表示仪器的 SCPI 网络端口，serial:COMn[:波特率] 表示串口（未给出时为 9600 波特）</translation>
    </message>
    <message>
        <source>Instrument</source>
        <translation>仪器</translation>
    </message>
    <message>
        <source>Procedure</source>
        <translation>校准流程</translation>
    </message>
    <message>
        <source>Browse for a procedure</source>
        <translation>浏览校准流程文件</translation>
    </message>
    <message>
        <source>Write the tune data when every step passed</source>
        <translation>所有步骤合格后写入调谐数据</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>值</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>目标</translation>
    </message>
    <message>
        <source>Try</source>
        <translation>尝试</translation>
    </message>
    <message>
        <source>Value now</source>
        <translation>当前值</translation>
    </message>
    <message>
        <source>Reading</source>
        <translation>读数</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Steps</source>
        <translation>步骤</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>进度</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Save Report</source>
        <translation>保存报告</translation>
    </message>
    <message>
        <source>Procedure files (*.json)</source>
        <translation>校准流程文件 (*.json)</translation>
    </message>
    <message>
        <source>The procedure %1 cannot be used.</source>
        <translation>无法使用校准流程 %1。</translation>
    </message>
    <message>
        <source>Nothing was sent to the radio.</source>
        <translation>没有向对讲机发送任何数据。</translation>
    </message>
    <message>
        <source>Connecting to %1...</source>
        <translation>正在连接 %1……</translation>
    </message>
    <message>
        <source>the tune data were written to the radio.</source>
        <translation>调谐数据已写入对讲机。</translation>
    </message>
    <message>
        <source>The report could not be saved to %1.</source>
        <translation>无法将报告保存到 %1。</translation>
    </message>
    <message>
        <source>PDF report (*.pdf);;HTML report (*.html);;JSON report (*.json);;JUnit XML report (*.xml)</source>
        <translation>PDF 报告 (*.pdf);;HTML 报告 (*.html);;JSON 报告 (*.json);;JUnit XML 报告 (*.xml)</translation>
    </message>
    <message>
        <source>Procedure steps</source>
        <translation>校准程序的步骤</translation>
    </message>
    <message>
        <source>Keyed</source>
        <translation>发射</translation>
    </message>
    <message>
        <source>Choose a procedure file.</source>
        <translation>请选择校准程序文件。</translation>
    </message>
    <message>
        <source>The procedure cannot be used: %1</source>
        <translation>该校准程序无法使用：%1</translation>
    </message>
    <message>
        <source>%1 s a try</source>
        <translation>每次 %1 秒</translation>
    </message>
    <message>
        <source>no</source>
        <translation>否</translation>
    </message>
    <message>
        <source>%1, steps: %2.</source>
        <translation>%1，步骤数：%2。</translation>
    </message>
    <message>
        <source>Steps that key the transmitter: %1, at most %2 s in all.</source>
        <translation>使发射机发射的步骤：%1 个，总共最多 %2 秒。</translation>
    </message>
    <message>
        <source>No step keys the transmitter.</source>
        <translation>没有步骤使发射机发射。</translation>
    </message>
    <message>
        <source>Pro&amp;cedure:</source>
        <translation>校准流程(&amp;C)：</translation>
    </message>
    <message>
        <source>Write the tune &amp;data when every step passed</source>
        <translation>所有步骤合格后写入调谐数据(&amp;D)</translation>
    </message>
    <message>
        <source>St&amp;art</source>
        <translation>开始(&amp;A)</translation>
    </message>
    <message>
        <source>Instru&amp;ment:</source>
        <translation>仪器(&amp;M)：</translation>
    </message>
    <message>
        <source>Radio &amp;ID:</source>
        <translation>对讲机标识(&amp;I)：</translation>
    </message>
    <message>
        <source>&amp;Operator:</source>
        <translation>操作人员(&amp;O)：</translation>
    </message>
    <message>
        <source>Statio&amp;n:</source>
        <translation>工位(&amp;N)：</translation>
    </message>
    <message>
        <source>Radio ID</source>
        <translation>对讲机标识</translation>
    </message>
    <message>
        <source>The radio&apos;s serial number or another name for it, for the report</source>
        <translation>对讲机的序列号或其他名称，写入报告</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作人员</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>工位</translation>
    </message>
    <message>
        <source>Station fi&amp;le:</source>
        <translation>工位文件(&amp;L)：</translation>
    </message>
    <message>
        <source>Temperat&amp;ure (°C):</source>
        <translation>温度(°C)(&amp;U)：</translation>
    </message>
    <message>
        <source>Station file</source>
        <translation>工位文件</translation>
    </message>
    <message>
        <source>A JSON file of the station&apos;s instruments with their calibration due dates; an instrument it does not list, or whose calibration ran out, is not used</source>
        <translation>列出工位仪器及其校准到期日的 JSON 文件；文件中未列出的仪器或校准已过期的仪器不予使用</translation>
    </message>
    <message>
        <source>Temperature in degrees Celsius</source>
        <translation>温度（摄氏度）</translation>
    </message>
    <message>
        <source>The station file %1 cannot be used.</source>
        <translation>无法使用工位文件 %1。</translation>
    </message>
    <message>
        <source>The temperature must be the room&apos;s temperature in degrees Celsius, for example 23.5.</source>
        <translation>温度必须是以摄氏度表示的室温，例如 23.5。</translation>
    </message>
</context>
<context>
    <name>FormBackups</name>
    <message>
        <source>Before write</source>
        <translation>写入前</translation>
    </message>
    <message>
        <source>&amp;Backups, newest first:</source>
        <translation>备份（最新在前）(&amp;B)：</translation>
    </message>
    <message>
        <source>&amp;Keep at most:</source>
        <translation>最多保留(&amp;K)：</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>打开(&amp;O)</translation>
    </message>
    <message>
        <source>Show &amp;Folder</source>
        <translation>显示文件夹(&amp;F)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Backups</source>
        <translation>备份</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日期</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Backup folder</source>
        <translation>备份文件夹</translation>
    </message>
    <message>
        <source>Keep at most</source>
        <translation>最多保留</translation>
    </message>
    <message>
        <source>The oldest backups are removed when a new one is saved.</source>
        <translation>保存新备份时删除最旧的备份。</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Show Folder</source>
        <translation>显示文件夹</translation>
    </message>
    <message>
        <source>Squelch read</source>
        <translation>静噪读取</translation>
    </message>
    <message>
        <source>Replaced file</source>
        <translation>被替换的文件</translation>
    </message>
    <message>
        <source>Full read</source>
        <translation>完整读取</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 字节</translation>
    </message>
    <message>
        <source>The backup folder could not be shown:
%1</source>
        <translation>无法显示备份文件夹：
%1</translation>
    </message>
</context>
<context>
    <name>FormComPort</name>
    <message>
        <source>Set COM</source>
        <translation>串口设置</translation>
    </message>
    <message>
        <source>Comm Port</source>
        <translation>串口</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>刷新(&amp;R)</translation>
    </message>
    <message>
        <source>Refresh the list of ports</source>
        <translation>刷新端口列表</translation>
    </message>
    <message>
        <source>Device of the selected port</source>
        <translation>所选端口的设备</translation>
    </message>
    <message>
        <source>What the system reports about the selected port</source>
        <translation>系统提供的所选端口信息</translation>
    </message>
    <message>
        <source>Advice</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Command that grants access to serial ports</source>
        <translation>获取串口访问权限的命令</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The system reports nothing more about this port.</source>
        <translation>系统没有提供此端口的更多信息。</translation>
    </message>
    <message>
        <source>Description: %1</source>
        <translation>描述：%1</translation>
    </message>
    <message>
        <source>Maker: %1</source>
        <translation>制造商：%1</translation>
    </message>
    <message>
        <source>USB vendor:product ID: %1</source>
        <translation>USB 厂商:产品 ID：%1</translation>
    </message>
    <message>
        <source>Check result</source>
        <translation>检查结果</translation>
    </message>
    <message>
        <source>C&amp;heck Ports</source>
        <translation>检查串口(&amp;H)</translation>
    </message>
    <message>
        <source>Check why ports cannot be opened</source>
        <translation>检查串口为什么无法打开</translation>
    </message>
</context>
<context>
    <name>FormCompare</name>
    <message>
        <source>&amp;Differing words:</source>
        <translation>不同的字(&amp;D)：</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>导出(&amp;E)...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Differing words</source>
        <translation>不同的字</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>The list could not be saved to %1.</source>
        <translation>无法将列表保存到 %1。</translation>
    </message>
</context>
<context>
    <name>FormLanguage</name>
    <message>
        <source>Set Language</source>
        <translation>语言设置</translation>
    </message>
    <message>
        <source>Language Select</source>
        <translation>语言选择</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>确定(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英文</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文</translation>
    </message>
</context>
<context>
    <name>FormProcess</name>
    <message>
        <source>Show &amp;Differences...</source>
        <translation>显示差异(&amp;D)...</translation>
    </message>
    <message>
        <source>Show Differences</source>
        <translation>显示差异</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>关闭(&amp;C)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>FormTune</name>
    <message>
        <source>Tune Data</source>
        <translation>调谐数据</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>RX Setting</source>
        <translation>接收选项</translation>
    </message>
    <message>
        <source>TX Setting</source>
        <translation>发射选项</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他选项</translation>
    </message>
    <message>
        <source>Read TuneData</source>
        <translation>读调谐数据</translation>
    </message>
    <message>
        <source>Write TuneData</source>
        <translation>写调谐数据</translation>
    </message>
    <message>
        <source>Read tune data from radio.Do you wish continue?</source>
        <translation>从对讲机读取调谐数据？</translation>
    </message>
    <message>
        <source>Read data successful</source>
        <translation>读取数据成功</translation>
    </message>
    <message>
        <source>Write tune data into radio.Do you wish continue?</source>
        <translation>向对讲机写入调谐数据？</translation>
    </message>
    <message>
        <source>Write data successful</source>
        <translation>写入数据成功</translation>
    </message>
</context>
<context>
    <name>FormTuneSq</name>
    <message>
        <source>Test</source>
        <translation>测试</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>校准</translation>
    </message>
    <message>
        <source>Read Tune</source>
        <translation>读调谐数据</translation>
    </message>
    <message>
        <source>Write Tune</source>
        <translation>写调谐数据</translation>
    </message>
    <message>
        <source>Read tune data from radio.Do you wish continue?</source>
        <translation>从对讲机读取调谐数据？</translation>
    </message>
    <message>
        <source>Read data successful</source>
        <translation>读取数据成功</translation>
    </message>
    <message>
        <source>Write tune data into radio.Do you wish continue?</source>
        <translation>向对讲机写入调谐数据？</translation>
    </message>
    <message>
        <source>Write data successful</source>
        <translation>写入数据成功</translation>
    </message>
    <message>
        <source>The table was not changed: its reference row holds 0, and scaling to 0 would lose every threshold of the column. Enter the reference row first.</source>
        <translation>表格未被修改：其参考行为 0，按 0 缩放会丢失该列的所有门限值。请先输入参考行。</translation>
    </message>
    <message>
        <source>Nothing was sent: both values of the reference row are 0, and the reference rows are never read from the radio. Enter the reference values first.</source>
        <translation>未发送任何数据：参考行的两个值都是 0，而参考行从不从对讲机读取。请先输入参考值。</translation>
    </message>
</context>
<context>
    <name>FormWritePreview</name>
    <message>
        <source>&amp;Values that will change (radio → new):</source>
        <translation>将要改变的值（对讲机 → 新值）(&amp;V)：</translation>
    </message>
    <message>
        <source>&amp;Write</source>
        <translation>写入(&amp;W)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Write To Radio</source>
        <translation>写入对讲机</translation>
    </message>
    <message>
        <source>Values that will change</source>
        <translation>将要改变的值</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>%1   [keys the transmitter]</source>
        <translation>%1   [使发射机发射]</translation>
    </message>
    <message>
        <source>The radio already holds every value of this write.</source>
        <translation>对讲机已含有本次写入的所有值。</translation>
    </message>
    <message numerus="yes">
        <source>The write changes %n value(s) in the radio.</source>
        <translation>
            <numerusform>本次写入将改变对讲机中的 %n 个值。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ImageCommands</name>
    <message>
        <source>Reading the Radio Before Writing</source>
        <translation>写入前读取对讲机</translation>
    </message>
    <message>
        <source>Nothing was written: the radio&apos;s data could not be kept in the backups folder (%1).</source>
        <translation>未写入任何数据：无法在备份文件夹中保留对讲机的数据（%1）。</translation>
    </message>
    <message>
        <source>The data in this program has not been read from a radio or loaded from a file since the program started or since New.</source>
        <translation>自程序启动或“新建”以来，本程序中的数据既未从对讲机读取，也未从文件载入。</translation>
    </message>
    <message>
        <source>The radio&apos;s data as it is now is kept in the backup %1.</source>
        <translation>对讲机当前的数据已保存在备份 %1 中。</translation>
    </message>
    <message>
        <source>The radio&apos;s data before the write is in the backup %1.</source>
        <translation>写入前对讲机的数据保存在备份 %1 中。</translation>
    </message>
    <message>
        <source>The write did not complete: the radio may hold part of the new data. Write it again before use.</source>
        <translation>写入未完成：对讲机中可能只有部分新数据。使用前请重新写入。</translation>
    </message>
    <message>
        <source>Written, but the read back did not complete, so the write is not checked. Use Verify Radio before relying on it.</source>
        <translation>已写入，但回读未完成，写入未经核对。使用前请先执行“校验对讲机”。</translation>
    </message>
    <message>
        <source>Written and checked: the radio holds every value of this write.</source>
        <translation>已写入并核对：对讲机含有本次写入的所有值。</translation>
    </message>
    <message numerus="yes">
        <source>Written, but the radio differs from the data in %n value(s).</source>
        <translation>
            <numerusform>已写入，但对讲机与数据有 %n 个值不同。</numerusform>
        </translation>
    </message>
    <message>
        <source>Replace %1 with the empty data of New?</source>
        <translation>用“新建”的空数据替换 %1？</translation>
    </message>
    <message>
        <source>Replace %1 with the data read from the radio?</source>
        <translation>用从对讲机读取的数据替换 %1？</translation>
    </message>
    <message>
        <source>Replace %1 with data that did not come from it?</source>
        <translation>用并非来自该文件的数据替换 %1？</translation>
    </message>
    <message>
        <source>A copy of %1 is kept in the backups folder first.</source>
        <translation>替换前会先在备份文件夹中保留 %1 的副本。</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>另存为...</translation>
    </message>
    <message>
        <source>%1 was not replaced: its copy could not be kept in the backups folder (%2).</source>
        <translation>%1 未被替换：无法在备份文件夹中保留其副本（%2）。</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Do you want to cover current data?</source>
        <translation>覆盖当前数据？</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>The data in this program has not been read from a radio or loaded from a file since the program started or since New. Writing it replaces the radio&apos;s calibration with these values.

Write to the radio anyway?</source>
        <translation>程序中的数据自启动或新建以来既未从对讲机读出，也未从文件载入。写入会用这些数值替换对讲机的校准数据。

仍然写入对讲机吗？</translation>
    </message>
    <message>
        <source>Only the squelch table of this data has been read from a radio since the program started or since New; the rest was never read or loaded. Writing it replaces the radio&apos;s calibration with these values.

Write to the radio anyway?</source>
        <translation>程序中的数据自启动或新建以来只有静噪表是从对讲机读出的，其余数据从未读出或载入。写入会用这些数值替换对讲机的校准数据。

仍然写入对讲机吗？</translation>
    </message>
    <message>
        <source>Only the squelch table of this data has been read from a radio since the program started or since New; the rest was never read or loaded.</source>
        <translation>程序中的数据自启动或新建以来只有静噪表是从对讲机读出的，其余数据从未读出或载入。</translation>
    </message>
    <message>
        <source>Identical: the radio holds every word of the current image.</source>
        <translation>相同：对讲机中的每个字都与当前数据一致。</translation>
    </message>
    <message>
        <source>Words that differ between the current image and the radio: %1 (current → radio).</source>
        <translation>当前数据与对讲机不同的字：%1 个（当前 → 对讲机）。</translation>
    </message>
    <message>
        <source>Compare With File</source>
        <translation>与文件比较</translation>
    </message>
    <message>
        <source>Identical: the current image and %1 hold the same words.</source>
        <translation>相同：当前数据与 %1 的每个字都一致。</translation>
    </message>
    <message>
        <source>Words that differ between the current image and %1: %2 (current → file).</source>
        <translation>当前数据与 %1 不同的字：%2 个（当前 → 文件）。</translation>
    </message>
    <message>
        <source>The data has changed since it was last opened, saved or read from the radio.

Do you want to save the changes?</source>
        <translation>数据在上次打开、保存或从对讲机读取后已被修改。

是否保存修改？</translation>
    </message>
    <message>
        <source>Identical</source>
        <translation>相同</translation>
    </message>
    <message>
        <source>%1 words differ</source>
        <translation>%1 个字不同</translation>
    </message>
</context>
<context>
    <name>ImageCompare</name>
    <message>
        <source>%1 level %2 %3</source>
        <extracomment>A row of the squelch tune window: table name, level number, column caption (&quot;SQ level 6 SQ Off&quot;)</extracomment>
        <translation>%1 等级 %2 %3</translation>
    </message>
    <message>
        <source>%1 %2 %3</source>
        <extracomment>A reference row of the squelch tune window: table name, &quot;reference&quot;, column caption</extracomment>
        <translation>%1 %2 %3</translation>
    </message>
    <message>
        <source>%1: %2 → %3</source>
        <extracomment>A differing word: its name, the value before, the value after</extracomment>
        <translation>%1：%2 → %3</translation>
    </message>
    <message>
        <source>Word %1: %2 → %3</source>
        <extracomment>A differing word no window shows: its address, the value before, the value after</extracomment>
        <translation>字 %1：%2 → %3</translation>
    </message>
</context>
<context>
    <name>Instrument</name>
    <message>
        <source>&quot;%1&quot;: give the instrument as tcp:HOST:PORT, for example tcp:192.168.1.20:5025.</source>
        <translation>“%1”：请以 tcp:主机:端口 的形式给出仪器，例如 tcp:192.168.1.20:5025。</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the speed after the port must be a baud rate, for example serial:COM3:9600.</source>
        <translation>“%1”：端口后面的速率必须是波特率，例如 serial:COM3:9600。</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: no device is known for this port.</source>
        <translation>“%1”：此端口没有对应的设备。</translation>
    </message>
    <message>
        <source>The instrument cannot be reached.</source>
        <translation>无法连接仪器。</translation>
    </message>
    <message>
        <source>The instrument did not reply.</source>
        <translation>仪器没有应答。</translation>
    </message>
    <message>
        <source>The instrument&apos;s reply is not a reading.</source>
        <translation>仪器的应答不是读数。</translation>
    </message>
    <message>
        <source>The connection to the instrument was lost.</source>
        <translation>与仪器的连接已断开。</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: the port must be a number from 1 to 65535.</source>
        <translation>“%1”：端口必须是 1 到 65535 之间的数字。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an instrument address: use tcp:HOST:PORT, TCPIP0::HOST::PORT::SOCKET or serial:COMn[:BAUD].</source>
        <translation>“%1”不是仪器地址：请使用 tcp:主机:端口、TCPIP0::主机::端口::SOCKET 或 serial:COMn[:波特率]。</translation>
    </message>
    <message>
        <source>The instrument has no valid reading (it sent SCPI&apos;s &quot;not a number&quot;, 9.91E37): check its input, range and mode.</source>
        <translation>仪器没有有效读数（它发送了 SCPI 的“非数字”值 9.91E37）：请检查其输入、量程和模式。</translation>
    </message>
    <message>
        <source>no reply within %1 ms</source>
        <translation>%1 毫秒内无应答</translation>
    </message>
</context>
<context>
    <name>LiveStatusPanel</name>
    <message>
        <source>the port is missing</source>
        <translation>串口不存在</translation>
    </message>
    <message>
        <source>the port is in use by another program</source>
        <translation>串口被其他程序占用</translation>
    </message>
    <message>
        <source>the port refused access</source>
        <translation>串口拒绝访问</translation>
    </message>
    <message>
        <source>the line never drained</source>
        <translation>数据一直未能发出</translation>
    </message>
    <message>
        <source>Word %1</source>
        <translation>字 %1</translation>
    </message>
    <message>
        <source>Live link</source>
        <translation>实时链路</translation>
    </message>
    <message>
        <source>%1 = %2</source>
        <translation>%1 = %2</translation>
    </message>
    <message>
        <source>Not sent: %1 — %2</source>
        <translation>未发送：%1 — %2</translation>
    </message>
    <message>
        <source>Sent: %1</source>
        <translation>已发送：%1</translation>
    </message>
    <message>
        <source>TX %1 s</source>
        <translation>发射 %1 秒</translation>
    </message>
</context>
<context>
    <name>MDIFormMain</name>
    <message>
        <source>RQ73 Tune[FileName:%1]</source>
        <translation>RQ73 Tune[文件名:%1]</translation>
    </message>
</context>
<context>
    <name>MainMenus</name>
    <message>
        <source>&amp;Back Up and Preview Before Writing</source>
        <translation>写入前备份并预览(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Stop Transmitting</source>
        <translation>停止发射(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>新建(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>打开(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Save &amp;As</source>
        <translation>另存为(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Compare With File</source>
        <translation>与文件比较(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Backups</source>
        <translation>备份(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Recent Files</source>
        <translation>最近的文件(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>退出(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>撤销(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Program</source>
        <translation>编程(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Read From Radio</source>
        <translation>从对讲机读出数据(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Write To Radio</source>
        <translation>向对讲机写入数据(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;Verify Radio</source>
        <translation>校验对讲机(&amp;V)</translation>
    </message>
    <message>
        <source>Resend &amp;Unsent Values</source>
        <translation>重发未发送的值(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Auto Align...</source>
        <translation>自动校准(&amp;A)...</translation>
    </message>
    <message>
        <source>&amp;Setting</source>
        <translation>设置(&amp;S)</translation>
    </message>
    <message>
        <source>Set &amp;Com</source>
        <translation>串口设置(&amp;C)</translation>
    </message>
    <message>
        <source>Set &amp;Language</source>
        <translation>语言设置(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <source>Tree &amp;View</source>
        <translation>树视图(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>工具栏(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Statusbar</source>
        <translation>状态栏(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>窗口(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;Cascade</source>
        <translation>层叠(&amp;C)</translation>
    </message>
    <message>
        <source>Close All &amp;Windows</source>
        <translation>关闭所有窗口(&amp;W)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>目录(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>关于RQ73 Tune(&amp;A)</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读频</translation>
    </message>
    <message>
        <source>Set Com</source>
        <translation>串口设置</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>写频</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>&amp;Tune Data</source>
        <translation>调谐数据(&amp;T)</translation>
    </message>
    <message>
        <source>S&amp;Q</source>
        <translation>SQ(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;Tile</source>
        <translation>平铺(&amp;T)</translation>
    </message>
    <message>
        <source>Cl&amp;ose Window</source>
        <translation>关闭窗口(&amp;O)</translation>
    </message>
</context>
<context>
    <name>MainStatusBar</name>
    <message>
        <source>Stop TX</source>
        <translation>停止发射</translation>
    </message>
    <message>
        <source>Stop Transmitting</source>
        <translation>停止发射</translation>
    </message>
    <message>
        <source>COM%1</source>
        <translation>通信端口%1</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>已修改</translation>
    </message>
    <message>
        <source>Backup saved: %1</source>
        <translation>已保存备份：%1</translation>
    </message>
    <message>
        <source>Backup not saved: %1</source>
        <translation>备份未保存：%1</translation>
    </message>
    <message>
        <source>File not found, removed from Recent Files: %1</source>
        <translation>找不到文件，已从最近的文件中移除：%1</translation>
    </message>
    <message>
        <source>Incomplete read</source>
        <translation>读取未完成</translation>
    </message>
</context>
<context>
    <name>PortDoctor</name>
    <message>
        <source>Your user %1 is in the group %2 that may use %3, but this login started before it was added. Log out and in again (or restart the computer).</source>
        <translation>您的用户 %1 已在可以使用 %3 的用户组 %2 中，但本次登录早于加入该组。请注销后重新登录（或重新启动电脑）。</translation>
    </message>
    <message>
        <source>Your user %1 is not in the group %2 that may use %3. Add it with this command, then log out and in again:</source>
        <translation>您的用户 %1 不在可以使用 %3 的用户组 %2 中。请用下面的命令加入，然后注销并重新登录：</translation>
    </message>
    <message>
        <source>ModemManager (process %1) has %2 open: it takes USB serial ports for modems. Stop it with:</source>
        <translation>ModemManager（进程 %1）打开了 %2：它会把 USB 串口当作调制解调器占用。请用下面的命令停止它：</translation>
    </message>
    <message>
        <source>brltty (process %1) has %2 open: the Braille display service takes USB serial adapters. Remove it with:</source>
        <translation>brltty（进程 %1）打开了 %2：这个盲文显示器服务会占用 USB 串口转接器。请用下面的命令卸载它：</translation>
    </message>
    <message>
        <source>The program %1 (process %2) has %3 open. Close it: two programs on one port take each other&apos;s bytes.</source>
        <translation>程序 %1（进程 %2）打开了 %3。请关闭它：两个程序使用同一个串口会互相抢走数据。</translation>
    </message>
    <message>
        <source>(unknown)</source>
        <translation>（未知）</translation>
    </message>
    <message>
        <source>ModemManager is running and may have taken the port (it probes USB serial ports for modems). Stop it with:</source>
        <translation>ModemManager 正在运行，可能占用了该串口（它会探测 USB 串口上是否有调制解调器）。请用下面的命令停止它：</translation>
    </message>
    <message>
        <source>brltty is running and may have taken the USB serial adapter (the Braille display service claims some of them). Remove it with:</source>
        <translation>brltty 正在运行，可能占用了 USB 串口转接器（这个盲文显示器服务会占用其中一些）。请用下面的命令卸载它：</translation>
    </message>
    <message>
        <source>%1 was there and is gone: the cable was unplugged or its USB adapter reset. Plug it in again and choose the port again; a USB cable may come back under another COM number.</source>
        <translation>%1 原先存在，现在消失了：连接线被拔出，或其 USB 转接器复位了。请重新插好，并重新选择串口；USB 连接线重新出现时串口号可能不同。</translation>
    </message>
    <message>
        <source>The USB serial adapter %1 is plugged in, but a program has taken it from its serial driver, so it has no port. Close that program, then unplug the adapter and plug it in again.</source>
        <translation>USB 串口转接器 %1 已插入，但被某个程序从串口驱动中占走，所以没有串口。请关闭该程序，然后拔下转接器再重新插入。</translation>
    </message>
    <message>
        <source>The USB serial adapter %1 is plugged in, but no driver serves it, so it has no port. Load its driver with this command, then unplug the adapter and plug it in again:</source>
        <translation>USB 串口转接器 %1 已插入，但没有驱动程序，所以没有串口。请用下面的命令加载驱动，然后拔下转接器再重新插入：</translation>
    </message>
    <message>
        <source>You have no permission to use the port %1.</source>
        <translation>您没有使用串口 %1 的权限。</translation>
    </message>
    <message>
        <source>Check that the radio is switched on, that the cable is in the radio&apos;s programming jack, and that the COM port is the one of the cable.</source>
        <translation>请检查：对讲机已开机，连接线插在对讲机的写频插孔中，所选串口就是连接线的串口。</translation>
    </message>
    <message>
        <source>can be opened</source>
        <translation>可以打开</translation>
    </message>
    <message>
        <source>cannot be opened: %1</source>
        <translation>无法打开：%1</translation>
    </message>
</context>
<context>
    <name>PortOpenMessage</name>
    <message>
        <source>The port %1 does not exist. Check that the programming cable is plugged in, or choose another COM port.</source>
        <translation>端口 %1 不存在。请检查写频线是否插好，或选择其他串口。</translation>
    </message>
    <message>
        <source>The port %1 is in use by another program. Close that program and try again.</source>
        <translation>端口 %1 正被其他程序使用。请关闭该程序后重试。</translation>
    </message>
    <message>
        <source>You have no permission to use the port %1. On Linux, add your user to the dialout group (sudo usermod -aG dialout $USER) and log in again.</source>
        <translation>没有使用端口 %1 的权限。在 Linux 上，请把用户加入 dialout 组（sudo usermod -aG dialout $USER）后重新登录。</translation>
    </message>
    <message>
        <source>The port %1 could not be opened: %2</source>
        <translation>端口 %1 无法打开：%2</translation>
    </message>
    <message>
        <source>COM%1 has no device; choose another COM port</source>
        <translation>COM%1 没有对应的设备；请选择其他串口</translation>
    </message>
</context>
<context>
    <name>PortProbe</name>
    <message>
        <source>No port can be opened now. Check that the programming cable is plugged in.</source>
        <translation>当前没有可以打开的端口。请检查写频线是否插好。</translation>
    </message>
    <message>
        <source>Some ports refused access. On Linux, add your user to the dialout group with this command, then log out and in again:</source>
        <translation>部分端口拒绝访问。在 Linux 上，请用下面的命令把用户加入 dialout 组，然后注销并重新登录：</translation>
    </message>
</context>
<context>
    <name>SaveLogButton</name>
    <message>
        <source>Save Log</source>
        <translation>保存日志</translation>
    </message>
    <message>
        <source>The log could not be saved to %1.</source>
        <translation>无法将日志保存到 %1。</translation>
    </message>
    <message>
        <source>Text file(*.txt)</source>
        <translation>文本文件(*.txt)</translation>
    </message>
</context>
<context>
    <name>SettingsMessage</name>
    <message>
        <source>The settings file cannot be read:
%1

The stored COM port is not used, and settings cannot be saved until the file is repaired or removed.</source>
        <translation>无法读取设置文件：
%1

不会使用其中保存的串口；在修复或删除该文件之前，设置无法保存。</translation>
    </message>
    <message>
        <source>The setting could not be saved to:
%1

It applies until the program is closed.</source>
        <translation>设置无法保存到：
%1

本次设置在程序关闭前有效。</translation>
    </message>
    <message>
        <source>The settings file held data this program cannot read safely, so it was set aside as:
%1

The program starts with its default settings (English, COM1); choose them again.</source>
        <translation>设置文件中含有本程序无法安全读取的数据，已将其另存为：
%1

程序以默认设置（English，COM1）启动，请重新选择设置。</translation>
    </message>
</context>
<context>
    <name>ShowFileDialog</name>
    <message>
        <source>Radio data file(*.rdat)</source>
        <translation>对讲机数据文件(*.rdat)</translation>
    </message>
    <message>
        <source>All file(*.*)</source>
        <translation>所有文件(*.*)</translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation>未知原因导致操作失败！</translation>
    </message>
</context>
<context>
    <name>SquelchTable</name>
    <message>
        <source>SQ On</source>
        <translation>SQ开启</translation>
    </message>
    <message>
        <source>SQ Off</source>
        <translation>SQ关闭</translation>
    </message>
    <message>
        <source>ASQ On</source>
        <translation>ASQ开启</translation>
    </message>
    <message>
        <source>ASQ Off</source>
        <translation>ASQ关闭</translation>
    </message>
    <message>
        <source>reference</source>
        <translation>参考</translation>
    </message>
</context>
<context>
    <name>StationFile</name>
    <message>
        <source>The file is too large to be a station file.</source>
        <translation>该文件太大，不是工位文件。</translation>
    </message>
    <message>
        <source>This is not a station file (JSON with &quot;instruments&quot;).</source>
        <translation>这不是工位文件（含有“instruments”的 JSON）。</translation>
    </message>
    <message>
        <source>Instrument %1 of the station file needs an &quot;idn&quot; and a &quot;calibration_due&quot; date such as 2027-06-30.</source>
        <translation>工位文件中的第 %1 台仪器需要“idn”和“calibration_due”日期，例如 2027-06-30。</translation>
    </message>
</context>
<context>
    <name>TcpInstrument</name>
    <message>
        <source>The instrument closed the connection.</source>
        <translation>仪器关闭了连接。</translation>
    </message>
    <message>
        <source>No connection within the time-out.</source>
        <translation>超时仍未建立连接。</translation>
    </message>
</context>
<context>
    <name>TransferRun</name>
    <message>
        <source>The radio did not answer; the transfer was given up.</source>
        <translation>对讲机无应答；传输已放弃。</translation>
    </message>
    <message>
        <source>The radio may hold part of the new data: write it again before use.</source>
        <translation>对讲机中可能只有部分新数据：使用前请重新写入。</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>[r = retry, c = cancel]</source>
        <translation>[r = 重试，c = 取消]</translation>
    </message>
</context>
<context>
    <name>TransferTexts</name>
    <message>
        <source>Read Data From Radio</source>
        <translation>从对讲机读取数据</translation>
    </message>
    <message>
        <source>Write Data To Radio</source>
        <translation>向对讲机写入数据</translation>
    </message>
    <message>
        <source>Verify Radio</source>
        <translation>校验对讲机</translation>
    </message>
    <message>
        <source>Complete:</source>
        <translation>完成进度:</translation>
    </message>
    <message>
        <source>Read Data OK</source>
        <translation>读频成功</translation>
    </message>
    <message>
        <source>Write Data OK</source>
        <translation>写频成功</translation>
    </message>
    <message>
        <source>Check connection!Retry or cancel?</source>
        <translation>检测连接！重试或取消？</translation>
    </message>
    <message>
        <source>Please reselect COM port!</source>
        <translation>请重新选择端口！</translation>
    </message>
    <message>
        <source>Another transfer with the radio is still running; wait until it has ended.</source>
        <translation>与对讲机的另一次传输仍在进行，请等它结束后再试。</translation>
    </message>
</context>
<context>
    <name>TreePane</name>
    <message>
        <source>RQ73 Tune</source>
        <translation>RQ73电调</translation>
    </message>
    <message>
        <source>Tune Data</source>
        <translation>调制数据</translation>
    </message>
</context>
<context>
    <name>TuneValueRow</name>
    <message>
        <source>%1 Up</source>
        <translation>%1 增加</translation>
    </message>
    <message>
        <source>%1 Down</source>
        <translation>%1 减少</translation>
    </message>
    <message>
        <source>Revert to %1</source>
        <translation>恢复为 %1</translation>
    </message>
</context>
<context>
    <name>TuneValues</name>
    <message>
        <source>Low Band</source>
        <translation>低频段</translation>
    </message>
    <message>
        <source>Mid Band</source>
        <translation>中频段</translation>
    </message>
    <message>
        <source>High Band</source>
        <translation>高频段</translation>
    </message>
    <message>
        <source>Low Power</source>
        <translation>低功率</translation>
    </message>
    <message>
        <source>Mid Power</source>
        <translation>中功率</translation>
    </message>
    <message>
        <source>High&#x3000;Power</source>
        <translation>高功率</translation>
    </message>
    <message>
        <source>Low Band SQ</source>
        <translation>低频段接收灵敏度</translation>
    </message>
    <message>
        <source>Mid Band SQ</source>
        <translation>中频段接收灵敏度</translation>
    </message>
    <message>
        <source>High Band SQ</source>
        <translation>高频段接收灵敏度</translation>
    </message>
    <message>
        <source>Low Band BPS</source>
        <translation>低频段发射BPS</translation>
    </message>
    <message>
        <source>Mid Band BPS</source>
        <translation>中频段发射BPS</translation>
    </message>
    <message>
        <source>High Band BPS</source>
        <translation>高频段发射BPS</translation>
    </message>
    <message>
        <source>AM Volume</source>
        <translation>AM喇叭音量</translation>
    </message>
    <message>
        <source>FM Volume</source>
        <translation>FM喇叭音量</translation>
    </message>
    <message>
        <source>PA Volume</source>
        <translation>PA喇叭音量</translation>
    </message>
    <message>
        <source>TB Volume</source>
        <translation>TB喇叭音量</translation>
    </message>
    <message>
        <source>USB Volume</source>
        <translation>USB喇叭音量</translation>
    </message>
    <message>
        <source>LSB Volume</source>
        <translation>LSB喇叭音量</translation>
    </message>
    <message>
        <source>FM Mic Deviation</source>
        <translation>FM Mic灵敏度</translation>
    </message>
    <message>
        <source>AM Mic Deviation</source>
        <translation>AM Mic灵敏度</translation>
    </message>
    <message>
        <source>USB Mic Deviation</source>
        <translation>USB Mic灵敏度</translation>
    </message>
    <message>
        <source>LSB Mic Deviation</source>
        <translation>LSB Mic灵敏度</translation>
    </message>
    <message>
        <source>PA Mic Deviation</source>
        <translation>PA Mic灵敏度</translation>
    </message>
    <message>
        <source>Frequency Adjust</source>
        <translation>频率校准</translation>
    </message>
    <message>
        <source>Tx Deviation</source>
        <translation>发射频偏</translation>
    </message>
    <message>
        <source>%1 %2 %3</source>
        <extracomment>Accessible name of a transmit row: mode, band part, power part</extracomment>
        <translation>%1 %2%3</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <extracomment>Accessible name of a deviation row: its transmit row, then &quot;Tx Deviation&quot;</extracomment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>FM Setting</source>
        <translation>调频设置</translation>
    </message>
    <message>
        <source>AM Setting</source>
        <translation>调幅设置</translation>
    </message>
    <message>
        <source>USB Setting</source>
        <translation>USB设置</translation>
    </message>
    <message>
        <source>LSB Setting</source>
        <translation>LSB设置</translation>
    </message>
    <message>
        <source>Tx Time(S)</source>
        <translation>发射时长(秒)</translation>
    </message>
</context>
<context>
    <name>ValueMarks</name>
    <message>
        <source>was %1</source>
        <translation>原值 %1</translation>
    </message>
    <message>
        <source>Not sent to the radio</source>
        <translation>未发送到对讲机</translation>
    </message>
</context>
<context>
    <name>frmAbout</name>
    <message>
        <source>About %1</source>
        <translation>关于 %1</translation>
    </message>
    <message>
        <source>%1 software is used for RQ73</source>
        <translation>%1软件用于 RQ73 机型</translation>
    </message>
    <message>
        <source>Warning: wrong alignment values can put the radio out of its legal limits.</source>
        <translation>警告：错误的调试数据可能使对讲机超出法定指标。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>版本 %1</translation>
    </message>
</context>
</TS>
