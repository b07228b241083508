-- Demo data for the host database, portable between SQLite and PostgreSQL.
-- Load it after sqlite.sql or postgres.sql.  Captions are Simplified Chinese
-- (UTF-8).
--
-- Forms 11, 12 and 13 show a query tree (kind 110), a subject tree (kind 120)
-- and an audit-function tree (kind 130); each is bound to a function of the
-- module "DEMO" whose parameter names the tree kind.  Every node type of the
-- demo module has context-menu entries (with a separator and a hidden entry)
-- and most have a function that a double-click runs; the audit-group type has
-- none, so a double-click there falls back to the host's default.

-- Functions that fill the three trees.
INSERT INTO CV_PVFuncList (fcID, fcType, fcName, fcIndex, fcImageIndex, fcValidated, fcAppID, fcParam) VALUES
  ('DEMO_TREE_QUERY',   'DEMO_TREE', '查询树',     1, 0, 0, 'DEMO', 110),
  ('DEMO_TREE_SUBJECT', 'DEMO_TREE', '科目树',     2, 0, 0, 'DEMO', 120),
  ('DEMO_TREE_AUDIT',   'DEMO_TREE', '审计方法树', 3, 0, 0, 'DEMO', 130);

-- The function behind every separator line of the menus.
INSERT INTO CV_PVFuncList (fcID, fcType, fcName, fcIndex, fcImageIndex, fcValidated, fcAppID, fcParam) VALUES
  ('DEMO_SEP', 'DEMO_MENU', '-', 0, 0, 0, 'DEMO', 0);

-- Menu functions of the query, subject and audit trees.
INSERT INTO CV_PVFuncList (fcID, fcType, fcName, fcIndex, fcImageIndex, fcValidated, fcAppID, fcParam) VALUES
  ('DEMO_Q_OPEN',    'DEMO_MENU', '打开查询',     1, 1, 0, 'DEMO', 1101),
  ('DEMO_Q_REFRESH', 'DEMO_MENU', '刷新',         2, 2, 0, 'DEMO', 1102),
  ('DEMO_Q_NEW',     'DEMO_MENU', '新建查询',     3, 3, 0, 'DEMO', 1103),
  ('DEMO_Q_DELETE',  'DEMO_MENU', '删除查询',     4, 4, 0, 'DEMO', 1104),
  ('DEMO_Q_EXPORT',  'DEMO_MENU', '导出结果',     5, 5, 0, 'DEMO', 1105),
  ('DEMO_S_OPEN',    'DEMO_MENU', '查看科目',     1, 1, 0, 'DEMO', 1201),
  ('DEMO_S_BALANCE', 'DEMO_MENU', '科目余额表',   2, 2, 0, 'DEMO', 1202),
  ('DEMO_S_DETAIL',  'DEMO_MENU', '明细账',       3, 3, 0, 'DEMO', 1203),
  ('DEMO_S_SETUP',   'DEMO_MENU', '科目设置',     4, 4, 0, 'DEMO', 1204),
  ('DEMO_A_NOTE',    'DEMO_MENU', '编制审计底稿', 1, 1, 0, 'DEMO', 1301),
  ('DEMO_A_RUN',     'DEMO_MENU', '执行审计步骤', 2, 2, 0, 'DEMO', 1302),
  ('DEMO_A_REVIEW',  'DEMO_MENU', '复核',         3, 3, 0, 'DEMO', 1303),
  ('DEMO_A_METHOD',  'DEMO_MENU', '打开审计方法', 4, 4, 0, 'DEMO', 1310);

-- Audit functions: the branch of the audit-function tree lists the validated
-- ones (-1) in fcIndex order; 03 and 05 are not validated and stay out.
INSERT INTO CV_PVFuncList (fcID, fcType, fcName, fcIndex, fcImageIndex, fcValidated, fcAppID, fcParam) VALUES
  ('GHSJFF_004', 'PV_VERO_GHSJFF04', '截止测试',         4, 6, -1, 'DEMO', 1314),
  ('GHSJFF_001', 'PV_VERO_GHSJFF01', '存货监盘',         1, 6, -1, 'DEMO', 1311),
  ('GHSJFF_003', 'PV_VERO_GHSJFF03', '分析性复核',       3, 6,  0, 'DEMO', 1313),
  ('GHSJFF_002', 'PV_VERO_GHSJFF02', '函证程序',         2, 7, -1, 'DEMO', 1312),
  ('GHSJFF_005', 'PV_VERO_GHSJFF05', '细节测试（草稿）', 5, 7,  0, 'DEMO', 1315);

INSERT INTO CV_PVNodeTypeInfo (ntiTypeID, ntiTypeName) VALUES
  ('DEMO_QUERY_GROUP',  '查询分组'),
  ('DEMO_QUERY',        '查询'),
  ('DEMO_SUBJECT',      '会计科目'),
  ('DEMO_SUBJECT_ITEM', '科目明细'),
  ('DEMO_AUDIT_GROUP',  '审计程序'),
  ('PV_VERO_ASLSTEP',   '审计步骤'),
  ('PV_VERO_GHSJFF',    '已验证审计方法');

-- Context menus, inserted out of menu order on purpose: mmIndex orders them.
INSERT INTO CV_PVFuncAssToType (fcID, ntiTypeID, mmCaption, mmIndex, mmvisible, mmImageIndex, IsExecute) VALUES
  ('DEMO_Q_EXPORT',  'DEMO_QUERY_GROUP',  '导出结果',     4, -1,  5,  0),
  ('DEMO_Q_NEW',     'DEMO_QUERY_GROUP',  '新建查询',     1, -1,  3,  0),
  ('DEMO_SEP',       'DEMO_QUERY_GROUP',  '-',            3, -1, -1,  0),
  ('DEMO_Q_REFRESH', 'DEMO_QUERY_GROUP',  '刷新',         2, -1,  2, -1),

  ('DEMO_Q_OPEN',    'DEMO_QUERY',        '打开查询',     1, -1,  1, -1),
  ('DEMO_Q_DELETE',  'DEMO_QUERY',        '删除查询',     4,  0,  4,  0),
  ('DEMO_SEP',       'DEMO_QUERY',        '-',            2, -1, -1,  0),
  ('DEMO_Q_EXPORT',  'DEMO_QUERY',        '导出结果',     3, -1,  5,  0),

  ('DEMO_S_SETUP',   'DEMO_SUBJECT',      '科目设置',     4,  0,  4,  0),
  ('DEMO_S_OPEN',    'DEMO_SUBJECT',      '查看科目',     1, -1,  1, -1),
  ('DEMO_SEP',       'DEMO_SUBJECT',      '-',            3, -1, -1,  0),
  ('DEMO_S_BALANCE', 'DEMO_SUBJECT',      '科目余额表',   2, -1,  2,  0),

  ('DEMO_S_DETAIL',  'DEMO_SUBJECT_ITEM', '明细账',       1, -1,  3, -1),
  ('DEMO_SEP',       'DEMO_SUBJECT_ITEM', '-',            2, -1, -1,  0),
  ('DEMO_S_BALANCE', 'DEMO_SUBJECT_ITEM', '科目余额表',   3, -1,  2,  0),

  ('DEMO_A_NOTE',    'DEMO_AUDIT_GROUP',  '编制审计底稿', 1, -1,  1,  0),
  ('DEMO_SEP',       'DEMO_AUDIT_GROUP',  '-',            2, -1, -1,  0),
  ('DEMO_A_REVIEW',  'DEMO_AUDIT_GROUP',  '复核',         3,  0,  3,  0),

  ('DEMO_A_RUN',     'PV_VERO_ASLSTEP',   '执行审计步骤', 1, -1,  2, -1),
  ('DEMO_SEP',       'PV_VERO_ASLSTEP',   '-',            2, -1, -1,  0),
  ('DEMO_A_NOTE',    'PV_VERO_ASLSTEP',   '编制审计底稿', 3, -1,  1,  0),

  ('DEMO_A_METHOD',  'PV_VERO_GHSJFF01',  '打开审计方法', 1, -1,  4, -1),
  ('DEMO_A_NOTE',    'PV_VERO_GHSJFF01',  '编制审计底稿', 2, -1,  1,  0),
  ('DEMO_A_METHOD',  'PV_VERO_GHSJFF02',  '打开审计方法', 1, -1,  4, -1),
  ('DEMO_A_NOTE',    'PV_VERO_GHSJFF02',  '编制审计底稿', 2, -1,  1,  0),
  ('DEMO_A_METHOD',  'PV_VERO_GHSJFF04',  '打开审计方法', 1, -1,  4, -1),
  ('DEMO_A_NOTE',    'PV_VERO_GHSJFF04',  '编制审计底稿', 2, -1,  1,  0);

-- The three demo forms and the modules that fill their trees.
INSERT INTO CV_PVUniformIntf (pvuiAppfcID, frmID) VALUES
  ('DEMO_TREE_QUERY',   11),
  ('DEMO_TREE_SUBJECT', 12),
  ('DEMO_TREE_AUDIT',   13);
