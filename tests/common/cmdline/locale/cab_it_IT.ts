<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>CAB</name>
    <message>
        <source>Command analysis</source>
        <translation>Analisi del comando</translation>
    </message>
    <message>
        <source>Unknown option,</source>
        <translation>Opzione sconosciuta,</translation>
    </message>
</context>
<context>
    <name>Command-line</name>
    <message>
        <source>
Usage VELKAN:
	&lt;scn&gt;
	&lt;interface_file&gt;[,interface_file]
	&lt;root&gt;
	[-INCL=&lt;directory_list&gt;[,directory_list]]
	[-SET=&lt;letters&gt;]
	[-DEFINE=&lt;compiler_option&gt;[,compiler_option]]
	[-STD_DEFINE=&lt;file&gt;]
	[-KESTRUN_LOG=&lt;file&gt;]
	[-SCN=&lt;scenario_name&gt;[,scenario_name]]
	[-EXSCN=&lt;exscenario_name&gt;[,exscenario_name]]
	[-FAMILY=&lt;family_name&gt;[,family_name]]
	[-EXFAMILY=&lt;exfamily_name&gt;[,exfamily_name]]
	[-INSTANCE=&lt;instance_name&gt;]
	[-RESTRICTION=&lt;ANSI|KR&gt;]
	[-FAST|-NOFAST]
	[-PROBE=&lt;CUSTOM|DEFAULT&gt;]
	[-LOG|-NOLOG]
	[-ALLOCATION[=&lt;DYNAMIC|STACK&gt;]]
	[-THREAD[=&lt;routine_name&gt;]]
	[-NOTSHARED]
	[-NOPATH]
	[-NOCOMMENT]
	[-SPVGEN]
	[-TRACE=&lt;ERROR|TIME|SCN|CIRCULAR&gt;]
	[-BUFSIZE=&lt;buffer_size&gt;]
</source>
        <translation>
Uso VELKAN:
	&lt;scn&gt;
	[-XTRA=&lt;nascosto&gt;]
	&lt;radice&gt;
</translation>
    </message>
    <message>
        <source>FOO</source>
        <translation>PIPPO</translation>
    </message>
</context>
</TS>
