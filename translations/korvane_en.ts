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
        <source>找不到皮肤文件：%1
Korvane 没有它无法启动。请重新安装 Korvane 以恢复该文件。</source>
        <translation>A file of the skin is missing: %1
Korvane cannot start without it. Reinstall Korvane to put it back.</translation>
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
    <message>
        <source>%1</source>
        <comment>a button&apos;s function field: the name of its macro</comment>
        <translation>Macro: %1</translation>
    </message>
    <message>
        <source>按下  </source>
        <translation>Press</translation>
    </message>
    <message>
        <source>释放</source>
        <translation>Release</translation>
    </message>
    <message>
        <source>选项前添加    </source>
        <translation>Insert before</translation>
    </message>
    <message>
        <source>左键   </source>
        <translation>Left button</translation>
    </message>
    <message>
        <source>右键</source>
        <translation>Right button</translation>
    </message>
    <message>
        <source>中键</source>
        <translation>Middle button</translation>
    </message>
    <message>
        <source>选项后添加 </source>
        <translation>Insert after</translation>
    </message>
    <message>
        <source>修改延迟</source>
        <translation>Edit delay</translation>
    </message>
    <message>
        <source>删除此项</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>显示界面   </source>
        <translation>Show window</translation>
    </message>
    <message>
        <source>退出驱动</source>
        <translation>Exit driver</translation>
    </message>
    <message>
        <source>【Korva】USB鼠标已插入，但无法打开（没有权限）。请安装 udev 规则（korvanectl udev-rule 可显示），然后重新插拔鼠标。</source>
        <translation>The Korva USB mouse is plugged in but cannot be opened (no permission). Install the udev rule (korvanectl udev-rule shows it), then replug the mouse.</translation>
    </message>
    <message>
        <source>不可录制</source>
        <translation>UNKNOWN</translation>
    </message>
</context>
<context>
    <name>korvanedemo</name>
    <message>
        <source>交给驱动</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>代码 %1</source>
        <translation>Code %1</translation>
    </message>
    <message>
        <source>虚拟鼠标 · Korvane 演示</source>
        <translation>Virtual mouse · Korvane demo</translation>
    </message>
    <message>
        <source>虚拟鼠标</source>
        <translation>Virtual mouse</translation>
    </message>
    <message>
        <source>按住按键</source>
        <translation>Hold a button</translation>
    </message>
    <message>
        <source>鼠标第 %1 键（硬件序号 %2）</source>
        <translation>Mouse button %1 (hardware index %2)</translation>
    </message>
    <message>
        <source>拔出鼠标</source>
        <translation>Unplug</translation>
    </message>
    <message>
        <source>插入鼠标</source>
        <translation>Plug in</translation>
    </message>
    <message>
        <source>Korvane 看到鼠标被拔出时会退出，和真鼠标一样</source>
        <translation>Korvane exits when it sees the mouse unplugged, as with the real mouse</translation>
    </message>
    <message>
        <source>鼠标里的设置</source>
        <translation>Settings in the mouse</translation>
    </message>
    <message>
        <source>%1 键</source>
        <translation>#%1</translation>
    </message>
    <message>
        <source>滚轮</source>
        <translation>Wheel</translation>
    </message>
    <message>
        <source>灯光</source>
        <translation>LED</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Session</translation>
    </message>
    <message>
        <source>指针速度</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>最近收到的特征报告</source>
        <translation>Feature reports received</translation>
    </message>
    <message>
        <source>&lt;span style=&apos;color:#00beff&apos;&gt;●&lt;/span&gt; 已连接</source>
        <translation>&lt;span style=&apos;color:#00beff&apos;&gt;●&lt;/span&gt; Plugged in</translation>
    </message>
    <message>
        <source>&lt;span style=&apos;color:#808a9c&apos;&gt;●&lt;/span&gt; 已拔出</source>
        <translation>&lt;span style=&apos;color:#808a9c&apos;&gt;●&lt;/span&gt; Unplugged</translation>
    </message>
    <message>
        <source>Korvane 已退出，关闭本窗口结束演示</source>
        <translation>Korvane has ended; close this window to end the demo</translation>
    </message>
    <message>
        <source>Korvane 正在使用这只鼠标</source>
        <translation>Korvane is using this mouse</translation>
    </message>
    <message>
        <source>档位 %1 · 步进 %2 (%3)</source>
        <translation>Level %1 · step %2 (%3)</translation>
    </message>
    <message>
        <source>会话已关闭</source>
        <translation>Session closed</translation>
    </message>
    <message>
        <source>会话打开</source>
        <translation>Session open</translation>
    </message>
    <message>
        <source> · 等待确认按键</source>
        <translation> · waiting for the confirming press</translation>
    </message>
    <message>
        <source>（还没有）</source>
        <translation>(none yet)</translation>
    </message>
    <message>
        <source>共 %1 条，最近的：
</source>
        <translation>%1 in all, the latest:
</translation>
    </message>
</context>
</TS>
