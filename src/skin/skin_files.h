// The files of a skin directory (SkinDirectory). Every name is exact, including the space in the
// "advanced menu" pictures. Pictures are JPEG unless the name says otherwise.
#pragma once

#include <array>

namespace korvane {

inline constexpr char SkinMainIni[] = "skin_main.ini";          // [BUTTONPOS] 0..79, [FUN_STRING] 1..54
inline constexpr char SkinColorIni[] = "skin_color.ini";        // [BUTTONPOS] 0..11
inline constexpr char SkinAdvanceIni[] = "skin_advance.ini";    // [BUTTONPOS] 0..19, [EDIT], [MACRODISPLAY]
inline constexpr char WarningIni[] = "LBWarning.ini";           // [BUTTONPOS] 0..2

inline constexpr char ButtonPosSection[] = "BUTTONPOS";
inline constexpr char FunStringSection[] = "FUN_STRING";
inline constexpr char EditSection[] = "EDIT";
inline constexpr char MacroDisplaySection[] = "MACRODISPLAY";

// The three full-window pictures of a page: the base look, every item hovered, every item pressed
// or selected. An item's state is shown by copying its rectangle from the matching picture.
struct PagePictures {
  const char* normal;
  const char* over;
  const char* down;
};

// Indexed by the page number: MainPage 0, AdvancedPage 1, ColorPage 2.
inline constexpr std::array<PagePictures, 3> PagePictureFiles = {{
    {"main_normal.jpg", "main_over.jpg", "main_down.jpg"},
    {"advanced_normal.jpg", "advanced_over.jpg", "advanced_down.jpg"},
    {"color_normal_pink.jpg", "color_over_red.jpg", "color_down_purple.jpg"},
}};

// Full-window pictures that give the LED swatch (ColorLayout item 11) in colour 0 and while dark.
// Colours 1, 2 and 3 come from the colour page's normal, over and down pictures.
inline constexpr char LedBluePicture[] = "color_over_blue.jpg";
inline constexpr char LedDarkPicture[] = "color_normal_gray.jpg";

inline constexpr char DpiKnobPicture[] = "dpi_slider.jpg";  // drawn from its own top-left corner
inline constexpr char MainMaskPicture[] = "main_mask.jpg";  // shape and size of the main window

// The function pop-up: the mask gives the row size (width, height / 10); rows are strips of the
// three pictures from the top.
inline constexpr PagePictures MenuPictureFiles = {"menu_normal.jpg", "menu_over.jpg", "menu_down.jpg"};
inline constexpr char MenuMaskPicture[] = "menu_mask.jpg";

// The second-level pop-up: row size from its mask as width, height / 12.
inline constexpr PagePictures SubMenuPictureFiles = {
    "advanced menu_normal.jpg", "advanced menu_over.jpg", "advanced menu_down.jpg"};
inline constexpr char SubMenuMaskPicture[] = "advanced menu_mask.jpg";

// The left-click warning: background, hovered buttons, and its shape (white is outside).
inline constexpr char WarningNormalPicture[] = "warning_normal.jpg";
inline constexpr char WarningOverPicture[] = "warning_over.jpg";
inline constexpr char WarningMaskPicture[] = "warning_mask.bmp";

// The English skin: a complete skin directory inside the Chinese one, with the same pictures and
// item numbers and English texts. An English desktop reads it instead of the Chinese skin.
inline constexpr char EnglishSkinFolder[] = "en";

// The program's icon (window, tray, minimised window) at the sizes desktops ask for, as PNG with
// transparency: app_icon_16.png .. app_icon_256.png.
inline constexpr std::array<int, 8> AppIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};
inline constexpr char AppIconPicturePrefix[] = "app_icon_";

}  // namespace korvane
