#include "macro/key_names.h"

#include <algorithm>

#include "macro/macro_record.h"

namespace korvane {

const std::array<KeyName, 66> KeyNameTable = {{
    {8, "BACK"},        {9, "TAB"},          {12, "CLEAR"},      {13, "RETURN"},
    {16, "SHIFT"},      {17, "CONTROL"},     {18, "MENU"},       {19, "PAUSE"},
    {20, "CAPITAL"},    {21, "KANA"},        {23, "JUNJA"},      {24, "FINAL"},
    {25, "HANJA"},      {27, "ESCAPE"},      {28, "CONVERT"},    {29, "NONCONVERT"},
    {30, "ACCEPT"},     {31, "MODECHANGE"},  {32, "SPACE"},      {33, "PRIOR"},
    {34, "NEXT"},       {35, "END"},         {36, "HOME"},       {37, "LEFT"},
    {38, "UP"},         {39, "RIGHT"},       {40, "DOWN"},       {41, "SELECT"},
    {42, "PRINT"},      {43, "EXECUTE"},     {44, "SNAPSHOT"},   {45, "INSERT"},
    {46, "DELETE"},     {47, "HELP"},        {91, "LWIN"},       {92, "RWIN"},
    {93, "APPS"},       {95, "SLEEP"},       {106, "MULTIPLY"},  {107, "ADD"},
    {108, "SEPARATOR"}, {109, "SUBTRACT"},   {110, "DECIMAL"},   {111, "DIVIDE"},
    {144, "NUMLOCK"},   {145, "SCROLL"},     {160, "LSHIFT"},    {161, "RSHIFT"},
    {162, "LCONTROL"},  {163, "RCONTROL"},   {164, "LMENU"},     {165, "RMENU"},
    {186, ";:"},        {187, "+"},          {188, ","},         {189, "-"},
    {190, "."},         {191, "/?"},         {192, "`~"},        {219, "[{"},
    {220, "\\|"},       {221, "]}"},         {222, " ' "},       {240, "Left_Key"},
    {241, "Right_Key"}, {242, "Middle_Key"},
}};

std::string KeyNameOf(std::uint8_t code) {
  if (code >= 'A' && code <= 'Z') return std::string(1, static_cast<char>(code));
  if (code >= '0' && code <= '9') return std::string(1, static_cast<char>(code));
  if (code >= 96 && code <= 105) return "NUMPAD" + std::to_string(code - 96);
  if (code >= 112 && code <= 135) return "F" + std::to_string(code - 111);
  auto it = std::find_if(KeyNameTable.begin(), KeyNameTable.end(),
                         [code](const KeyName& k) { return k.code == code; });
  return std::string(it != KeyNameTable.end() ? it->name : UnrecordableKeyName);
}

std::string EventLineText(std::uint8_t code, std::uint8_t action) {
  std::string_view prefix = action == KeyDownAction ? "[↓]" : action == KeyUpAction ? "[↑]" : "";
  return std::string(prefix) + KeyNameOf(code);
}

}  // namespace korvane
