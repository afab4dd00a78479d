/*
 * Turns a Logo menu list into plain tMenuItemSpec trees plus a shared tMenuCommands table of
 * instruction values, then builds Qt menus from those specs. readItems walks the list recursively
 * under the interpreter lock, giving each item that has instructions the next index into the
 * table; addItems later mirrors the tree in a bar or pop-up on the GUI thread and wires each
 * action to report that index. For a bar, the index starts an "@MenuCommand" process, which
 * reaches the table only through a weak link and runs the instructions as the context object, or
 * as the owner when there is none.
 */
#include "controls/windows/MenuBar.h"

#include "core/errors/LogoException.h"
#include "core/eval/Evaluator.h"
#include "core/eval/LoopScope.h"
#include "core/names/DictionaryLookup.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "platform/CodePage.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/processes/LogoProcess.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace zembrio {

namespace {

std::vector<tlogoobject*> itemsOfList(tlogoobject* v)
{
    // Every item and every submenu passes through here, so a non-list anywhere fails the whole
    // read with erExpectList and nothing is built.
    if (!v->IsList())
        throw eLogoException(erExpectList, v);
    return listItems(static_cast<tLogoList*>(v));
}

bool hasInstructions(tlogoobject* v)
{
    // Null, the empty list and a word that prints empty all count as nothing to run, so such items
    // keep command -1.
    return v && !(v->IsList() && v->IsEmpty()) && !(v->IsWord() && v->PrintText().empty());
}

// Deeper menus are no menus a person could open, and each level costs the GUI thread a widget.
constexpr int kMaxMenuDepth = 32;

std::vector<tMenuItemSpec> readItems(tlogoobject* list, tMenuCommands& commands, int depth = 1)
{
    std::vector<tMenuItemSpec> out;
    for (tlogoobject* item : itemsOfList(list)) {
        const std::vector<tlogoobject*> parts = itemsOfList(item);
        tMenuItemSpec spec;
        // [] becomes a separator; its other fields keep their defaults.
        if (parts.empty()) {
            spec.separator = true;
            out.push_back(std::move(spec));
            continue;
        }
        spec.caption = QString::fromStdString(codePageToUtf8(parts[0]->PrintText()));
        // [caption] runs its caption.
        tlogoobject* instructions = parts.size() > 1 ? parts[1] : parts[0];
        if (hasInstructions(instructions)) {
            // Indices follow reading order across all depths, so one flat table serves nested
            // submenus: [[a] [b [x] [[c]]]] gives a 0, b 1 and c 2.
            spec.command = int(commands.instructions.size());
            commands.instructions.emplace_back(instructions);
        }
        if (parts.size() > 2) {
            // Named by its caption: the submenu itself may be nested far too deep to print.
            if (depth == kMaxMenuDepth && parts[2]->IsList() && !parts[2]->IsEmpty())
                throw eLogoException(erBadStructure, parts[0]);
            // An empty submenu list reads as no items, so addItems adds the entry as a plain
            // action; a non-empty one past kMaxMenuDepth has already thrown.
            spec.submenu = readItems(parts[2], commands, depth + 1);
        }
        // Options come in word/value pairs from the fourth part on; [Save [save] [] enabled_menu
        // false] disables the item, and a later pair for the same option overrides an earlier one.
        for (size_t i = 3; i < parts.size(); i += 2) {
            if (!parts[i]->IsWord())
                throw eLogoException(erBadValue, parts[i]);
            const std::string option = parts[i]->PrintText();
            const bool enabled = isSynonymOf(option, "param", "enabled_menu");
            if (!enabled && !isSynonymOf(option, "param", "checked_menu"))
                throw eLogoException(erBadValue, parts[i]);
            if (i + 1 >= parts.size())
                throw eLogoException(erBadStructure, item);
            const bool value = parts[i + 1]->AsBool();
            if (enabled) {
                spec.enabled = value;
            } else {
                // Any checked option makes the item checkable, even with the value false.
                spec.checkable = true;
                spec.checked = value;
            }
        }
        out.push_back(std::move(spec));
    }
    return out;
}

// Runs the command as its object, looked up by the process itself under the interpreter lock.
void runCommand(tProcessState& ps, const std::weak_ptr<tMenuCommands>& link, int index)
{
    // A window erased after the menu was shown has released its commands, so lock() fails and
    // nothing runs; an index past the end runs nothing either.
    const std::shared_ptr<tMenuCommands> commands = link.lock();
    if (!commands || index >= int(commands->instructions.size()))
        return;
    const tValue instructions = commands->instructions[size_t(index)];
    // With no separate context, the owner itself is the object the instructions run as; an owner
    // that is no longer alive runs nothing.
    const tValue object = commands->context ? commands->context : tValue(commands->owner);
    auto* multi = dynamic_cast<tmultiobject*>(object.get());
    if (multi && !multi->alive())
        return;
    // Both scopes unwind in reverse order when RunTopLevel returns or throws.
    tLocalFrame scope(ps);
    tAskFrameScope as(ps, object.get());
    RunTopLevel(ps, instructions.get());
}

void addItems(QWidget& menu, const std::vector<tMenuItemSpec>& items, const tMenuItemChosen& chosen)
{
    // fillMenuBar passes a bar and fillPopupMenu a pop-up, so one cast succeeds and each add call
    // goes to that one.
    auto* bar = qobject_cast<QMenuBar*>(&menu);
    auto* popup = qobject_cast<QMenu*>(&menu);
    for (const tMenuItemSpec& spec : items) {
        if (spec.separator) {
            if (bar)
                bar->addSeparator();
            else
                popup->addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (!spec.submenu.empty()) {
            QMenu* sub = bar ? bar->addMenu(spec.caption) : popup->addMenu(spec.caption);
            addItems(*sub, spec.submenu, chosen);
            // The submenu's own action carries the enabled and checked settings set below.
            action = sub->menuAction();
        } else {
            action = bar ? bar->addAction(spec.caption) : popup->addAction(spec.caption);
        }
        action->setEnabled(spec.enabled);
        action->setCheckable(spec.checkable);
        action->setChecked(spec.checked);
        if (spec.command < 0)
            continue;
        // The action is the connection's context, so the slot goes with the action; chosen and the
        // index are copied into the lambda.
        QObject::connect(action, &QAction::triggered, action, [chosen, index = spec.command] { chosen(index); });
    }
}

} // namespace

tBuiltMenu buildMenu(tlogoobject* list, tlogoobject* context, tmultiobject& owner)
{
    tBuiltMenu built;
    built.commands = std::make_shared<tMenuCommands>();
    built.commands->owner = &owner;
    // Only a context other than the owner is stored as a value, so a window that holds its own
    // commands is not kept alive by them.
    if (context != &owner)
        built.commands->context = tValue(context);
    built.items = readItems(list, *built.commands);
    return built;
}

void fillMenuBar(QMenuBar& bar, const std::vector<tMenuItemSpec>& items, std::weak_ptr<tMenuCommands> commands)
{
    // Each choice starts its own process instead of running the instructions on the GUI thread;
    // the weak link is copied into every process.
    addItems(bar, items, [commands](int index) {
        auto process = std::make_shared<tNativeProcess>(
            ipMenu, "@MenuCommand", [commands, index](tProcessState& ps) { runCommand(ps, commands, index); });
        tLogoprocess::start(process);
    });
}

void fillPopupMenu(QMenu& menu, const std::vector<tMenuItemSpec>& items, const tMenuItemChosen& chosen)
{
    addItems(menu, items, chosen);
}

} // namespace zembrio
