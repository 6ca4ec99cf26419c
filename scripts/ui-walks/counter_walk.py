"""The parts counter as a new clerk meets it, by keyboard only, on a fresh database: receive ten
oil filters (F3, Enter, F5, F4), sell two at the proposed price (F3, F5, F4), tender 100, and read
the cash journal's footer. Run with the accessibility driver on the built programs:

    bash ../shared/ui-automation/run.sh build-ci/bin scripts/ui-walks/counter_walk.py

It prints what had the focus after each key and where each press landed; screenshots go to
$WALK_OUT (default /tmp). A press that would wait on a modal dialog fails the walk."""
import os, sqlite3, subprocess, time, sys
from ui import *
OUT = os.environ.get('WALK_OUT', '/tmp')
def shot(name): subprocess.run(['import', '-window', 'root', f'{OUT}/{name}.png'])
def timed_click(acc, what):
    t = time.time(); click(acc); d = time.time() - t
    print(f'press {what}: {d:.2f}s'); assert d < 3, what
def texts(root):
    for t in find_all('text', root=root):
        try: print('   ', repr(t.name), repr(text_of(t)), t.getState().contains(pyatspi.STATE_FOCUSED))
        except Exception as e: pass
def focused(root):
    out = []
    for a in find_all(None, None, root=root):
        try:
            if a.getState().contains(pyatspi.STATE_FOCUSED) and a.getRoleName() != 'table cell': out.append((a.getRoleName(), a.name))
        except Exception: pass
    return out
def active_alert(app):
    for a in find_all('alert', root=app) + find_all('dialog', '系统信息', root=app):
        try:
            if a.getState().contains(pyatspi.STATE_SHOWING): return a
        except Exception: pass
def answer_alerts(app, keyname='Return', limit=5):
    for i in range(limit):
        time.sleep(0.8)
        a = active_alert(app)
        if not a: return
        labels = [l.name for l in find_all('label', root=a)] + [l.name for l in find_all('text', root=a)]
        print('  alert:', a.name, labels, '->', keyname)
        key(keyname)
def dialogs(app): return [d.name for d in find_all('dialog', root=app)]
prog = subprocess.Popen(['./澄岚汽修汽配管理软件', '--admin-password', 'walk-pw1'], cwd=os.environ['PROG_DIR'])
login = wait('dialog', '用户登陆', 30)
department, operator = find_all('combo box', root=login)[:2]
set_text(find_all('text', root=department)[0], '系统管理')
find_all('text', root=operator)[0].queryComponent().grabFocus()
time.sleep(0.3)
set_text(find_all('text', root=operator)[0], '管理员')
set_text(find_all('password text', root=login)[0], 'walk-pw1')
click(wait('push button', '登录', root=login))
frame = wait('frame', '澄岚汽修汽配管理软件', 30)
app = frame.getApplication()
c = sqlite3.connect(os.environ['PROG_DIR'] + '/data/autoshop.db')
c.execute("INSERT INTO goodstype (no_id, no_parent, typecode, typename) VALUES (1, 0, 'T1', '滤清器')")
c.execute("INSERT INTO goods (goodsid, goodsname, goodstypeid, mnemocode, saleprice, lasttimebuyprice, storage, spec, unit, defeasance) VALUES ('HP1', '机油滤清器', 'T1', 'JYLQQ', 45, 30, '一号库', 'W712', '个', '')")
c.execute("INSERT INTO worker (workerid, workercode, workername, department) VALUES ('W1', '001', '张三', '销售部')")
c.commit(); c.close()
timed_click([a for a in find_all('menu item', '采购入库', root=frame)][0], '采购入库 menu')
lst = wait('dialog', '采购入库', 20)
timed_click(wait('push button', '开单', root=lst), '开单')
ed = wait('dialog', '采购编辑', 20); time.sleep(1)
print('editor opens on', focused(ed))
key('Tab', 'Tab'); typ('张三'); time.sleep(0.3); print('buyer:', focused(ed))
key('F3'); typ('jylqq'); time.sleep(1); key('Return')
dlg = wait('dialog', '编辑框', 10); time.sleep(0.5)
print('line dialog opens on:', focused(dlg))
typ('30'); key('Return'); typ('10'); key('Return'); time.sleep(0.2)
print('after quantity Enter:', focused(dlg))
key('Return'); time.sleep(0.2); print(' ->', focused(dlg))
key('Return'); time.sleep(0.2); print(' ->', focused(dlg))
key('space'); time.sleep(1.0)
print('dialogs:', dialogs(app))
print('after dialog focus:', focused(ed))
key('F5'); time.sleep(0.3); print('F5 ->', focused(ed)); typ('100'); time.sleep(0.3)
shot('purchase-before-save'); texts(ed)
key('F4'); time.sleep(2)
print('dialogs:', dialogs(app))
shot('purchase-after-f4')
answer_alerts(app)
print('dialogs:', dialogs(app))
shot('purchase-after-confirm')
key('Escape'); time.sleep(0.5); print('after Esc:', dialogs(app))
key('Escape'); time.sleep(0.5); print('after Esc:', dialogs(app))
# --- sale
timed_click([a for a in find_all('menu item', '配件零售', root=frame)][0], '配件零售 menu')
lst = wait('dialog', '配件零售', 20)
timed_click(wait('push button', '开单', root=lst), '开单')
ed = wait('dialog', '货品销售编辑', 20); time.sleep(1)
print('sale editor opens on', focused(ed))
key('Tab', 'Tab', 'Tab'); typ('张三'); time.sleep(0.3); print('clerk:', focused(ed))
key('F3'); typ('jylqq'); time.sleep(1); key('Return')
dlg = wait('dialog', '编辑框', 10); time.sleep(0.5)
print('line dialog opens on:', focused(dlg)); texts(dlg)
key('Return'); typ('2'); key('Return'); time.sleep(0.2)
print('after quantity Enter:', focused(dlg))
shot('sale-line-dialog')
key('space'); time.sleep(1.0)
print('dialogs:', dialogs(app))
print('after dialog focus:', focused(ed))
key('F5'); time.sleep(0.3); print('F5 ->', focused(ed)); key('ctrl+a'); typ('90'); time.sleep(0.3)
shot('sale-before-settle'); texts(ed)
key('F4'); time.sleep(1.5)
print('dialogs:', dialogs(app))
pay = wait('dialog', '收款窗口', 10)
print('payment window opens on', focused(pay))
typ('100'); time.sleep(0.5); texts(pay)
assert text_of(wait('text', '找零', root=pay)) == '10.00'
shot('sale-payment')
key('Tab'); time.sleep(0.2); print('tab ->', focused(pay))
key('Tab'); time.sleep(0.2); print('tab ->', focused(pay))
key('space'); time.sleep(1)
for i in range(6):
    a = active_alert(app)
    if not a: break
    labels = [l.name for l in find_all('label', root=a)]
    print('  message:', a.name, labels)
    key('Escape' if any('打印' in l for l in labels) else 'Return'); time.sleep(1)
print('dialogs:', dialogs(app))
key('Escape'); time.sleep(0.5); print('after Esc:', dialogs(app))
key('Escape'); time.sleep(0.5); print('after Esc:', dialogs(app))
timed_click([a for a in find_all('menu item', '金额流水', root=frame)][0], '金额流水 menu')
cash = wait('dialog', '金额流水表', 20); time.sleep(1.5)
shot('cash-journal')
footer = [t.name for t in find_all('label', root=cash) if t.name and '记录数' in t.name]
print('cash journal footer:', footer)
assert footer and '收入：90.00' in footer[0] and '支出：100.00' in footer[0] and '结余：-10.00' in footer[0]
c = sqlite3.connect(os.environ['PROG_DIR'] + '/data/autoshop.db')
sales = c.execute("select deal, fact, gathering, change, verify from saleprimary").fetchall()
purchases = c.execute("select deal, fact, arrearage, verify from stockreceiveprimary").fetchall()
print('stored sale:', sales, 'purchase:', purchases)
assert sales == [(90, 90, 100, 10, '√')] and purchases == [(300, 100, 200, '√')]
print('walk done')
prog.terminate()
