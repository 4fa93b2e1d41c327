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
        <source>%1 不是宏文件，宏未作任何更改。</source>
        <translation>%1 is no macro file; the macros were not changed.</translation>
    </message>
    <message>
        <source>找不到宏文件 %1，已用默认宏新建。</source>
        <translation>The macro file %1 was missing; it was made from the default macros.</translation>
    </message>
    <message>
        <source>找不到宏文件 %1，也无法用默认宏新建：新建宏之前没有宏。</source>
        <translation>The macro file %1 is missing and could not be made from the default macros: there are no macros until you make one.</translation>
    </message>
    <message>
        <source>宏文件已损坏，已另存为 %1；能读出的宏已载入。</source>
        <translation>The macro file was damaged; it was kept as %1. The macros that could be read were loaded.</translation>
    </message>
    <message>
        <source>宏文件 %1 已损坏，无法另存副本；能读出的宏已载入。</source>
        <translation>The macro file %1 is damaged and no copy of it could be kept; the macros that could be read were loaded.</translation>
    </message>
    <message>
        <source>无法读取配置文件 %1：%2。该文件未作任何更改。</source>
        <translation>The settings file %1 cannot be read: %2. Nothing in it was changed.</translation>
    </message>
    <message>
        <source>配置文件 %1 中 %2 的值无效，已改用出厂设置。</source>
        <translation>In the settings file %1, %2 held values that cannot be used; the factory values were taken instead.</translation>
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
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>恢复默认会把全部五个配置恢复为出厂设置，并用默认宏替换现有的 %1 个宏。当前的 config.ini 和 Macro.dat 会在 %2 中另存一份。</source>
        <translation>Defaults resets all five profiles to the factory settings and replaces your %1 macros with the default macros. A copy of config.ini and Macro.dat as they are now is kept in %2.</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Restore Defaults</translation>
    </message>
    <message>
        <source>已恢复默认。原来的文件已另存为 %1 和 %2。</source>
        <translation>Defaults restored. The previous files were kept as %1 and %2.</translation>
    </message>
    <message>
        <source>无法另存 %1 的副本，未作任何恢复。</source>
        <translation>Cannot keep a copy of %1; nothing was reset.</translation>
    </message>
    <message>
        <source>配置 %1 有尚未保存的更改。切换到配置 %2 会放弃这些更改。</source>
        <translation>Profile %1 has changes that are not saved. Switching to profile %2 discards them.</translation>
    </message>
    <message>
        <source>放弃更改并切换</source>
        <translation>Discard and Switch</translation>
    </message>
    <message>
        <source>配置 %1：%2</source>
        <translation>Profile %1: %2</translation>
    </message>
    <message>
        <source>未切换到配置 %1（%2）：窗口中有未保存的修改</source>
        <translation>Not switched to profile %1 (%2): the window holds edits not saved</translation>
    </message>
    <message>
        <source>未切换到配置 %1（%2）：鼠标未插入</source>
        <translation>Not switched to profile %1 (%2): the mouse is not plugged in</translation>
    </message>
    <message>
        <source>配置自动切换时在桌面上提示</source>
        <translation>Tell on the desktop when the profile changes by itself</translation>
    </message>
    <message>
        <source>配置 %1</source>
        <translation>Profile %1</translation>
    </message>
    <message>
        <source>已保存到配置 %1。</source>
        <translation>Saved to profile %1.</translation>
    </message>
    <message>
        <source>已应用到鼠标，并保存到配置 %1。</source>
        <translation>Applied to the mouse and saved to profile %1.</translation>
    </message>
    <message>
        <source>放弃未应用的更改并隐藏到通知区域</source>
        <translation>Discard changes not applied and hide in the notification area</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>隐藏到通知区域</source>
        <translation>Hide in the notification area</translation>
    </message>
    <message>
        <source>从文件导入配置</source>
        <translation>Import a profile from a file</translation>
    </message>
    <message>
        <source>把当前配置导出到文件</source>
        <translation>Export this profile to a file</translation>
    </message>
    <message>
        <source>把全部配置和宏恢复为默认</source>
        <translation>Reset all profiles and macros to the defaults</translation>
    </message>
    <message>
        <source>关于 Korvane(&amp;A)...</source>
        <translation>&amp;About Korvane...</translation>
    </message>
    <message>
        <source>关于 Korvane</source>
        <translation>About Korvane</translation>
    </message>
    <message>
        <source>Korvane 版本 %1</source>
        <translation>Korvane Version %1</translation>
    </message>
    <message>
        <source>应用程序规则(&amp;R)...</source>
        <translation>Application &amp;Rules...</translation>
    </message>
    <message>
        <source>应用程序规则</source>
        <translation>Application Rules</translation>
    </message>
    <message>
        <source>应用程序到前台时，鼠标切换到它的配置。</source>
        <translation>When an application comes to the front, the mouse switches to its profile.</translation>
    </message>
    <message>
        <source>应用程序</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>配置</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>删除规则</source>
        <translation>Remove Rule</translation>
    </message>
    <message>
        <source>应用程序名（WM_CLASS 或 app_id）</source>
        <translation>Application name (WM_CLASS or app_id)</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>添加之前在前台的应用程序（未知）</source>
        <translation>Add the application that was in front (unknown)</translation>
    </message>
    <message>
        <source>添加之前在前台的应用程序：%1</source>
        <translation>Add the application that was in front: %1</translation>
    </message>
    <message>
        <source>保持当前配置</source>
        <translation>Keep the current profile</translation>
    </message>
    <message>
        <source>其他应用程序：</source>
        <translation>Other applications:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>“%1”不能作为应用程序名保存：名称两端不能有空格，不能含有“=”或换行，也不能以“;”或“[”开头。</source>
        <translation>&quot;%1&quot; cannot be stored as an application name: it may not begin or end with a blank, hold &quot;=&quot; or a line break, or begin with &quot;;&quot; or &quot;[&quot;.</translation>
    </message>
    <message>
        <source>无法读取应用程序规则 %1：%2。该文件未作任何更改。</source>
        <translation>Could not read the application rules %1: %2. The file was not changed.</translation>
    </message>
    <message>
        <source>配置文件 (*.ini)</source>
        <translation>Profile files (*.ini)</translation>
    </message>
    <message>
        <source>宏文件 (*.dat)</source>
        <translation>Macro files (*.dat)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>此桌面（Wayland）不告诉其他程序哪个窗口在前：只有经 Xwayland 运行的 X 程序能被跟随，其余窗口在前时配置不变。</source>
        <translation>This desktop (Wayland) tells no other program which window is in front: only X programs that run through Xwayland are followed; while another window is in front, the profile stays as it is.</translation>
    </message>
    <message>
        <source>此桌面（Wayland）不告诉其他程序哪个窗口在前，也没有 Xwayland：无法跟随应用程序。</source>
        <translation>This desktop (Wayland) tells no other program which window is in front, and there is no Xwayland: applications cannot be followed.</translation>
    </message>
    <message>
        <source>没有图形桌面：无法跟随应用程序。</source>
        <translation>There is no graphical desktop: applications cannot be followed.</translation>
    </message>
    <message>
        <source>无法得知哪个窗口在前（详见日志）：无法跟随应用程序。</source>
        <translation>Which window is in front could not be found out (the log says why): applications cannot be followed.</translation>
    </message>
    <message>
        <source>Korvane 的 GNOME Shell 扩展未启用：只有经 Xwayland 运行的 X 程序能被跟随。请用 `gnome-extensions enable %1` 启用它；在 Wayland 上，安装后需注销并重新登录一次。</source>
        <translation>Korvane&apos;s GNOME Shell extension is not enabled: only X programs that run through Xwayland are followed. Enable it with `gnome-extensions enable %1`; on Wayland, log out and in once after installing.</translation>
    </message>
    <message>
        <source>无法保存应用程序规则到 %1：%2。规则仍在本对话框中。</source>
        <translation>Could not save the application rules to %1: %2. The rules are still in this dialog.</translation>
    </message>
    <message>
        <source>无法保存配置到 %1：%2。</source>
        <translation>Could not save the profile to %1: %2.</translation>
    </message>
    <message>
        <source>无法写入配置文件夹 %1：%2。对配置和宏的更改将不会被保存。</source>
        <translation>The settings folder %1 cannot be written: %2. Changes to the profiles and macros will not be kept.</translation>
    </message>
    <message>
        <source>无法保存宏到 %1：%2。</source>
        <translation>Could not save the macros to %1: %2.</translation>
    </message>
    <message>
        <source>原因见日志</source>
        <translation>the reason is in the log</translation>
    </message>
    <message>
        <source>已有名为“%1”的宏，未新建宏。</source>
        <translation>A macro named “%1” already exists; no new macro was made.</translation>
    </message>
    <message>
        <source>已有 %1 个宏，宏已满，未新建宏。</source>
        <translation>There are %1 macros, as many as there can be; no new macro was made.</translation>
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
