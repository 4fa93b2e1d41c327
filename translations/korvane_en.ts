<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>korvane</name>
    <message>
        <source>所选文件中没有配置（[Config7]），未作任何更改。</source>
        <translation>The chosen file holds no profile ([Config7]); nothing was changed.</translation>
    </message>
    <message>
        <source>无法保存配置到 %1。</source>
        <translation>Could not save the profile to %1.</translation>
    </message>
    <message>
        <source>配置文件已损坏，已另存为 %1，并恢复为出厂设置。</source>
        <translation>The settings file was damaged. It was kept as %1 and the factory settings were restored.</translation>
    </message>
    <message>
        <source>请插入【Korva】USB鼠标</source>
        <translation>Please plug in the Korva USB mouse.</translation>
    </message>
    <message>
        <source>找不到配置文件</source>
        <translation>A configuration file is missing.</translation>
    </message>
    <message>
        <source>加载ini错误！</source>
        <translation>Error loading an ini file!</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>录制</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>驱动运行中...</source>
        <translation>Driver running...</translation>
    </message>
    <message>
        <source>配置完成，请点击鼠标第[%1]键运行驱动</source>
        <translation>Ready: press mouse button [%1] to start</translation>
    </message>
</context>
</TS>
