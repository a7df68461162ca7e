#!/usr/bin/python3
# Walks the running client over AT-SPI alone, as a screen reader sees it:
# signs in by setting text and pressing buttons through the bus, opens the
# home frame, #general, the member list, settings (profile, appearance), the
# quick switcher, a profile card, the pinned messages, the "Server" chooser
# and the template sheet, the status picker, the premium page, the DM inbox,
# the game hub, a voice room and its game picker (Escape closes a sheet, as
# a user does), and prints each screen's tree with a
# summary line: what is shown, what can be acted on, and what of that has no
# name. Started by a11y_dump.sh, which provides the display, the bus and the
# client. Needs the system's python3 with pyatspi (python3-pyatspi).
import subprocess
import sys
import time

import pyatspi

INTERACTIVE = {
    'push button', 'toggle button', 'check box', 'radio button', 'text', 'password text', 'combo box',
    'slider', 'spin button', 'menu item', 'list item', 'page tab', 'link', 'check menu item',
}


def states(o):
    try:
        return {pyatspi.stateToString(s) for s in o.getState().getStates()}
    except Exception:
        return set()


def showing(o):
    return 'showing' in states(o)


def actions(o):
    try:
        a = o.queryAction()
        return [a.getName(i) for i in range(a.nActions)]
    except Exception:
        return []


def app(name='Tavrune', timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a is not None and a.name == name:
                return a
        time.sleep(0.3)
    sys.exit('the client never showed on the accessibility bus')


def walk(o, depth=0, limit=60):
    if o is None or depth > limit:
        return
    yield o, depth
    try:
        count = min(o.childCount, 500)
    except Exception:
        return
    for i in range(count):
        try:
            c = o.getChildAtIndex(i)
        except Exception:
            continue
        if c is not None and showing(c):
            yield from walk(c, depth + 1, limit)


def by(role=None, name=None, prefix=None):
    def match(o):
        if role and o.getRoleName() != role:
            return False
        if name is not None and (o.name or '') != name:
            return False
        if prefix is not None and not (o.name or '').startswith(prefix):
            return False
        return True
    return match


def find(root, match):
    for o, _ in walk(root):
        try:
            if match(o):
                return o
        except Exception:
            pass
    return None


def wait_find(root, match, timeout=15):
    end = time.time() + timeout
    while time.time() < end:
        o = find(root, match)
        if o is not None:
            return o
        time.sleep(0.3)
    return None


def press(o):
    if o is None:
        return False
    try:
        a = o.queryAction()
        for i in range(a.nActions):
            if a.getName(i) in ('Press', 'press', 'click', 'Toggle', 'toggle'):
                a.doAction(i)
                return True
    except Exception as e:
        print('press of %s got no reply in time: %s' % (o.name, str(e)[:60]))
    return False


summaries = []


def key(name):
    # The window has the focus (a window manager runs): the key goes where a user's would.
    subprocess.run(['xdotool', 'key', name], check=False)
    time.sleep(1)


def sheet_screen(title, a, opener, match, closer=None):
    """Presses `opener`, measures what `match` finds (a dialog or a sheet), closes it."""
    if opener is None:
        print('no control opens %s' % title)
        return None
    press(opener)
    found = wait_find(a, match, 10)
    time.sleep(1)
    if found is None:
        print('%s did not show' % title)
        return None
    screen(title, found)
    if closer is not False:
        key('Escape')
    return found


def screen(title, root):
    shown = interactive = unnamed = unfocusable = 0
    lines = []
    for o, depth in walk(root):
        role = o.getRoleName()
        st = states(o)
        shown += 1
        acts = actions(o)
        is_interactive = role in INTERACTIVE or bool(acts and acts != ['SetFocus'])
        if is_interactive:
            interactive += 1
            if not (o.name or '').strip():
                unnamed += 1
            # A control of its own the keys cannot stop on (a painted piece
            # is reached through its list or board, which is focusable).
            if 'focusable' not in st and role not in ('list item', 'table cell', 'menu item', 'scroll bar') \
                    and not ('editable' not in st and role == 'text'):
                unfocusable += 1
        desc = (' desc="%s"' % o.description) if o.description else ''
        lines.append('%s%s "%s"%s [%s] {%s}' % ('  ' * depth, role, o.name or '', desc,
                                                ','.join(sorted(s for s in st if s in (
                                                    'focusable', 'focused', 'checked', 'selected', 'pressed',
                                                    'expanded', 'showing', 'selectable'))),
                                                ','.join(acts)))
    summary = '%s: %d objects shown, %d interactive, %d unnamed interactive, %d the keys cannot stop on' % (
        title, shown, interactive, unnamed, unfocusable)
    print('\n===== %s =====' % title)
    print('\n'.join(lines))
    print('SUMMARY ' + summary)
    summaries.append(summary)


def more_screens(a):
    """The sheets, dialogs and pages the findings listed unnamed or out of the keys' reach."""
    dialog = by(role='dialog')
    try:
        general = find(a, by(role='push button', name='general'))
        if general is not None:
            press(general)
            time.sleep(2)
        sheet_screen('quick switcher', a, find(a, by(role='push button', name='Quick switch (Ctrl+K)')), dialog)
        sheet_screen('profile card', a, find(a, by(role='push button', name='Ayşe')), dialog)
        sheet_screen('pinned messages', a, find(a, by(role='push button', name='Pinned messages')),
                     by(role='dialog', prefix='Pinned messages'))
        sheet_screen('"Server" chooser', a, find(a, by(role='push button', name='Add a server')), dialog)
        press(find(a, by(role='push button', name='Add a server')))
        new = wait_find(a, lambda o: o.getRoleName() == 'push button' and 'new server' in (o.name or '').lower(), 8)
        if new is not None:
            press(new)
            prompt = wait_find(a, by(role='dialog'), 8)
            field = prompt and find(prompt, lambda o: o.getRoleName() == 'text' and 'editable' in states(o))
            if field is not None:
                field.queryEditableText().setTextContents('Spring')
                press(find(prompt, by(role='push button', name='OK')))
                sheet = wait_find(a, lambda o: o.getRoleName() == 'dialog' and (o.name or '').startswith('Pick a template'), 8)
                time.sleep(1)
                if sheet is not None:
                    screen('template sheet', sheet)
                else:
                    print('the template sheet did not show')
            key('Escape')
        sheet_screen('status picker (from the user bar\'s avatar)', a, find(a, by(role='push button', name='Status')),
                     lambda o: o.getRoleName() == 'dialog' and find(o, lambda c: (c.name or '').endswith('Online')))
        press(find(a, by(role='push button', name='Get Premium')))
        time.sleep(3)
        screen('premium page', a)
        press(find(a, by(role='push button', name='Back')))
        time.sleep(2)
        press(find(a, by(role='push button', name='Direct messages')))
        time.sleep(3)
        screen('DM inbox', a)
        press(find(a, by(role='push button', name='Back')))
        time.sleep(2)
        press(find(a, by(role='push button', name='Hub')))
        time.sleep(3)
        screen('game hub', a)
        press(find(a, by(role='push button', name='Back')))
        time.sleep(2)
        server = find(a, by(role='push button', prefix='Server: '))
        if server is not None:
            press(server)
            time.sleep(2)
    except Exception as e:
        print('the walk of the other screens stopped: %s' % str(e)[:120])


def main():
    a = app()
    wait_find(a, by(role='frame'))
    screen('sign-in', a)
    user = wait_find(a, lambda o: o.getRoleName() == 'text' and (o.name or '').lower().startswith('user'))
    pw = wait_find(a, by(role='password text'))
    user.queryEditableText().setTextContents('demo')
    pw.queryEditableText().setTextContents('demo-pass-2026')
    # The page's last "Sign in" sends the form; the first one is its tab.
    press([o for o, _ in walk(a) if by(role='push button', name='Sign in')(o)][-1])
    guild = wait_find(a, by(role='push button', prefix='Server: '), 30)
    time.sleep(2)
    # A fresh profile meets the latency note first.
    got = find(a, by(role='push button', name='Got it'))
    if got is not None:
        screen('first-run latency note', got.parent)
        press(got)
        time.sleep(1)
    screen('home', a)
    press(guild)
    general = wait_find(a, by(role='push button', name='general'), 20)
    press(general)
    wait_find(a, lambda o: o.getRoleName() == 'list item' and ':' in (o.name or ''), 20)
    time.sleep(2)
    screen('#general (whole frame, member list included)', a)
    lst = find(a, by(role='list'))
    if lst is not None:
        screen('#general message list', lst)
    member = find(a, lambda o: o.getRoleName() == 'push button' and (o.name or '').startswith('demo'))
    if member is not None:
        screen('member list', member.parent)
    settings = find(a, lambda o: o.getRoleName() == 'push button' and (o.name or '') in ('Settings', 'User settings'))
    if settings is not None:
        press(settings)
        wait_find(a, by(name='Change avatar'), 20)
        time.sleep(1)
        screen('settings: profile', a)
        appearance = find(a, by(role='push button', name='Appearance'))
        if appearance is not None:
            press(appearance)
            time.sleep(1.5)
            screen('settings: appearance', a)
        back = find(a, by(role='push button', name='Back'))
        if back is not None:
            press(back)
            time.sleep(1.5)
    more_screens(a)
    voice = wait_find(a, by(role='push button', name='Lounge'), 10)
    if voice is None:
        print('no voice channel found')
    else:
        press(voice)
        wait_find(a, by(role='push button', name='Activities'), 25)
        time.sleep(2)
        screen('voice room', a)
        press(find(a, by(role='push button', name='Activities')))
        got = wait_find(a, by(role='push button', name='Got it'), 4)
        if got is not None:
            press(got)
            time.sleep(1.5)
            press(find(a, by(role='push button', name='Activities')))
        picker = wait_find(a, lambda o: o.getRoleName() == 'push button' and o.description == 'Chess', 15)
        time.sleep(1)
        dialog = find(a, by(role='dialog'))
        screen('game picker', dialog or (picker.parent if picker else a))
    print('\n'.join(['', 'SUMMARIES'] + summaries))


if __name__ == '__main__':
    main()
