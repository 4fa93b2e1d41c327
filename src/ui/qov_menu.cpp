#include "ui/qov_menu.h"

#include <algorithm>

#include <QAction>
#include <QCoreApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QVariant>

#include "platform/log.h"
#include "platform/translatable_text.h"

Q_DECLARE_METATYPE(const korvane::MenuItemRecord*)

namespace korvane {
namespace {

// The property of an owner-drawn item's action that refers to its record.
constexpr char RecordProperty[] = "korvaneMenuItemRecord";

const MenuItemRecord* RecordOf(const QObject* action) {
  if (action == nullptr) return nullptr;
  const QVariant record = action->property(RecordProperty);
  return record.isValid() ? record.value<const MenuItemRecord*>() : nullptr;
}

// A menu whose owner-drawn items hand their action to the style, so that the style measures and
// draws them from the action's record and not from what the menu makes of the action.
class OwnerDrawnMenu : public QMenu {
 public:
  using QMenu::QMenu;

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
    QMenu::initStyleOption(option, action);
    if (RecordOf(action) != nullptr) option->styleObject = const_cast<QAction*>(action);
  }
};

// The width a menu adds to each owner-drawn item for a check mark.
constexpr int CheckMarkRoom = 14;
// Where the text is drawn from, and the room after it: before the sub-menu arrow (drawn from
// 11 px before the right edge) or before the edge.
constexpr int TextIndent = 10;
constexpr int ArrowRoom = 16;
constexpr int TextEndRoom = 4;

// The text as it shows: its trailing blanks take no room on the screen.
QString WithoutTrailingBlanks(QString text) {
  while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  return text;
}

// Owner-drawn items measured and drawn by CQovMenu; every other item and the menu's frame keep
// the platform's look.
class QovMenuStyle : public QProxyStyle {
 public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    if (type == CT_MenuItem && option != nullptr)
      if (const MenuItemRecord* record = RecordOf(option->styleObject)) {
        // The platform widens every owner-drawn item by the room of a check mark. A text of wide
        // characters (Chinese, in the desktop's font) needs more than its 8 px a character: the
        // item takes what the text needs, and the arrow's room after it where it has one.
        const QSize measured = CQovMenu::MeasureItem(*record);
        const int textWidth =
            record->id == 0 ? 0
                            : option->fontMetrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, WithoutTrailingBlanks(record->text)).width();
        const int needed = TextIndent + textWidth + (record->id == -1 ? ArrowRoom : TextEndRoom);
        return QSize(std::max(measured.width() + CheckMarkRoom, needed), measured.height());
      }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_MenuItem && option != nullptr)
      if (const MenuItemRecord* record = RecordOf(option->styleObject)) {
        painter->save();
        CQovMenu::DrawItem(*painter, option->rect, (option->state & State_Selected) != 0, *record);
        if (record->id == -1) DrawSubMenuArrow(*painter, option->rect);
        painter->restore();
        return;
      }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

 private:
  // The platform marks an item that opens a sub-menu with an arrow after the item is drawn.
  static void DrawSubMenuArrow(QPainter& painter, const QRect& rect) {
    const int x = rect.right() - 8, y = rect.center().y();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygon({QPoint(x - 3, y - 4), QPoint(x + 1, y), QPoint(x - 3, y + 4)}));
  }
};

constexpr QRgb PlainBackground = qRgb(0, 120, 153);
constexpr QRgb GradientTop = qRgb(0, 0, 255);
constexpr QRgb GradientBottom = qRgb(0, 255, 255);
constexpr QRgb SeparatorLight = qRgb(255, 0, 0);
constexpr QRgb SeparatorDark = qRgb(0, 0, 255);
constexpr int CharacterWidth = 8;
constexpr int ItemHeight = 20;
constexpr int SeparatorHeight = 1;
constexpr int SeparatorIndent = 25;

// A three-dimensional frame: the top and left edges in one colour, then the right and bottom edges
// in the other, so that the second colour wins where they meet.
void Draw3dRect(QPainter& painter, const QRect& r, QColor topLeft, QColor bottomRight) {
  const int x = r.x(), y = r.y(), cx = r.width(), cy = r.height();
  painter.fillRect(QRect(x, y, cx - 1, 1), topLeft);
  painter.fillRect(QRect(x, y, 1, cy - 1), topLeft);
  painter.fillRect(QRect(x + cx - 1, y, 1, cy), bottomRight);
  painter.fillRect(QRect(x, y + cy - 1, cx, 1), bottomRight);
}

// start + step × row of one channel, the step truncated toward zero, taken modulo 256.
int GradientChannel(int start, int end, int height, int row) {
  const int step = static_cast<int>(static_cast<double>(end - start) / height);
  return ((start + step * row) % 256 + 256) % 256;
}

}  // namespace

CQovMenu::CQovMenu() : style_(std::make_unique<QovMenuStyle>()) {}

CQovMenu::~CQovMenu() = default;

void CQovMenu::LoadMenu(const MenuResource& table) {
  menu_ = std::make_unique<OwnerDrawnMenu>(table.text);
  items_ = {};
  itemCount_ = 0;
  Fill(menu_.get(), table);
}

void CQovMenu::Fill(QMenu* menu, const MenuResource& table) {
  for (const MenuResource& item : table.items) {
    // The item's text in the program's language: as written where no catalogue is loaded.
    const QString text = QCoreApplication::translate(TextContext, item.text.toUtf8().constData());
    if (item.id == -1) {
      auto* sub = new OwnerDrawnMenu(text, menu);
      Fill(sub, item);
      menu->addMenu(sub);
    } else if (item.id == 0) {
      menu->addSeparator();
    } else {
      QAction* action = menu->addAction(text);
      action->setData(item.id);
      const int id = item.id;
      connect(action, &QAction::triggered, this, [this, id] { emit Command(id); });
    }
  }
}

QMenu* CQovMenu::SubMenu(int position) const {
  if (!menu_ || position < 0 || position >= menu_->actions().size()) return nullptr;
  return menu_->actions().at(position)->menu();
}

void CQovMenu::MakeOwnerDrawn(QMenu* m) {
  m->setStyle(style_.get());
  for (QAction* action : m->actions()) {
    QMenu* sub = action->menu();
    if (itemCount_ < Capacity) {
      MenuItemRecord& record = items_[static_cast<std::size_t>(itemCount_)];
      record.text = action->isSeparator() ? QString() : action->text();
      record.id = sub != nullptr ? -1 : action->isSeparator() ? 0 : action->data().toInt();
      action->setProperty(RecordProperty, QVariant::fromValue<const MenuItemRecord*>(&record));
      ++itemCount_;
    } else {
      LogFailure(Fault::Ours,
                 "menu item past the owner-drawn records, drawn by the platform:", action->text().toStdString());
    }
    if (sub != nullptr) MakeOwnerDrawn(sub);
  }
}

QSize CQovMenu::MeasureItem(const MenuItemRecord& record) {
  return QSize(CharacterWidth * static_cast<int>(record.text.size()), record.id == 0 ? SeparatorHeight : ItemHeight);
}

void CQovMenu::DrawItem(QPainter& painter, const QRect& rect, bool selected, const MenuItemRecord& record) {
  if (record.id == 0) {
    Draw3dRect(painter, rect.adjusted(SeparatorIndent, 0, 0, 0), QColor(SeparatorLight), QColor(SeparatorDark));
    return;
  }
  if (!selected) {
    painter.fillRect(rect, QColor(PlainBackground));
  } else {
    // The frame in whatever pen and brush the painter holds, as the platform's rectangle does.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    const int h = inner.height();
    for (int row = 0; row < h; ++row)
      painter.fillRect(QRect(inner.left(), inner.top() + row, inner.width(), 1),
                       QColor(GradientChannel(qRed(GradientTop), qRed(GradientBottom), h, row),
                              GradientChannel(qGreen(GradientTop), qGreen(GradientBottom), h, row),
                              GradientChannel(qBlue(GradientTop), qBlue(GradientBottom), h, row)));
  }
  painter.setPen(Qt::white);
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.drawText(rect.adjusted(TextIndent, 0, 0, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, record.text);
}

}  // namespace korvane
