-- The demo module's own table in the host database, portable between SQLite
-- and PostgreSQL: the items of its query, subject and audit-function trees.
-- Load it after sqlite.sql or postgres.sql and demo.sql.  Captions are
-- Simplified Chinese (UTF-8).
--
-- An item with lazy = -1 shows a placeholder child until it first expands; the
-- module then adds its real children.  Type codes are the node types that the
-- demo configuration gives context menus and execute functions.  Step items
-- (PV_VERO_ASLSTEP) that the module adds when it fills the audit-function tree
-- are pruned by the library; those it adds lazily stay.

CREATE TABLE DEMO_TreeItems (
  kind       integer      NOT NULL,               -- 110 query, 120 subject, 130 audit-function tree
  itemID     varchar(32)  NOT NULL PRIMARY KEY,
  parentID   varchar(32)  NOT NULL DEFAULT '',    -- '' at the top level
  sortNo     integer      NOT NULL DEFAULT 0,     -- order among siblings
  caption    varchar(200) NOT NULL,
  typeID     varchar(64)  NOT NULL,
  imageIndex integer      NOT NULL DEFAULT 0,
  param      integer      NOT NULL DEFAULT 0,     -- the record's Param
  execNo     integer      NOT NULL DEFAULT 0,     -- the record's ExecNo
  lazy       integer      NOT NULL DEFAULT 0      -- -1: children filled on first expansion
);
CREATE INDEX IX_DEMO_TreeItems_kind ON DEMO_TreeItems (kind, parentID);

-- Query tree: three levels; the second and third groups fill lazily.
INSERT INTO DEMO_TreeItems (kind, itemID, parentID, sortNo, caption, typeID, imageIndex, param, execNo, lazy) VALUES
  (110, 'Q1',   '',    1, '常用查询',         'DEMO_QUERY_GROUP', 0, 11001, 1,  0),
  (110, 'Q11',  'Q1',  1, '应收账款账龄分析', 'DEMO_QUERY',       2, 11011, 11, 0),
  (110, 'Q12',  'Q1',  2, '大额交易查询',     'DEMO_QUERY',       2, 11012, 12, 0),
  (110, 'Q13',  'Q1',  3, '凭证断号检查',     'DEMO_QUERY',       3, 11013, 13, 0),
  (110, 'Q2',   '',    2, '财务报表查询',     'DEMO_QUERY_GROUP', 0, 11002, 2, -1),
  (110, 'Q21',  'Q2',  1, '资产负债表',       'DEMO_QUERY',       4, 11021, 21, 0),
  (110, 'Q22',  'Q2',  2, '利润表',           'DEMO_QUERY',       4, 11022, 22, 0),
  (110, 'Q23',  'Q2',  3, '现金流量表',       'DEMO_QUERY',       4, 11023, 23, 0),
  (110, 'Q3',   '',    3, '专项查询',         'DEMO_QUERY_GROUP', 0, 11003, 3, -1),
  (110, 'Q31',  'Q3',  1, '关联方交易',       'DEMO_QUERY_GROUP', 1, 11031, 31, -1),
  (110, 'Q311', 'Q31', 1, '关联方往来余额',   'DEMO_QUERY',       5, 11311, 311, 0),
  (110, 'Q312', 'Q31', 2, '关联方销售明细',   'DEMO_QUERY',       5, 11312, 312, 0),
  (110, 'Q32',  'Q3',  2, '期后事项检查',     'DEMO_QUERY',       3, 11032, 32, 0);

-- Subject tree: accounts of the chart with sub-accounts; customers fill lazily.
INSERT INTO DEMO_TreeItems (kind, itemID, parentID, sortNo, caption, typeID, imageIndex, param, execNo, lazy) VALUES
  (120, 'S1001',     '',       1, '1001 库存现金',         'DEMO_SUBJECT',      0, 1001,     1, -1),
  (120, 'S100101',   'S1001',  1, '人民币',                'DEMO_SUBJECT_ITEM', 1, 100101,   2,  0),
  (120, 'S100102',   'S1001',  2, '美元',                  'DEMO_SUBJECT_ITEM', 1, 100102,   3,  0),
  (120, 'S1002',     '',       2, '1002 银行存款',         'DEMO_SUBJECT',      0, 1002,     4,  0),
  (120, 'S100201',   'S1002',  1, '工商银行基本户',        'DEMO_SUBJECT_ITEM', 2, 100201,   5,  0),
  (120, 'S100202',   'S1002',  2, '建设银行一般户',        'DEMO_SUBJECT_ITEM', 2, 100202,   6,  0),
  (120, 'S1122',     '',       3, '1122 应收账款',         'DEMO_SUBJECT',      0, 1122,     7, -1),
  (120, 'S112201',   'S1122',  1, '华东客户',              'DEMO_SUBJECT_ITEM', 3, 112201,   8, -1),
  (120, 'S11220101', 'S112201', 1, '上海明远贸易有限公司', 'DEMO_SUBJECT_ITEM', 4, 11220101, 9,  0),
  (120, 'S11220102', 'S112201', 2, '杭州新华电子有限公司', 'DEMO_SUBJECT_ITEM', 4, 11220102, 10, 0),
  (120, 'S112202',   'S1122',  2, '华南客户',              'DEMO_SUBJECT_ITEM', 3, 112202,   11, 0),
  (120, 'S11220201', 'S112202', 1, '深圳华瑞科技有限公司', 'DEMO_SUBJECT_ITEM', 4, 11220201, 12, 0),
  (120, 'S2202',     '',       4, '2202 应付账款',         'DEMO_SUBJECT',      0, 2202,     13, -1),
  (120, 'S220201',   'S2202',  1, '北京宏达材料有限公司',  'DEMO_SUBJECT_ITEM', 4, 220201,   14, 0),
  (120, 'S6001',     '',       5, '6001 主营业务收入',     'DEMO_SUBJECT',      0, 6001,     15, -1),
  (120, 'S600101',   'S6001',  1, '产品销售收入',          'DEMO_SUBJECT_ITEM', 5, 600101,   16, 0),
  (120, 'S600102',   'S6001',  2, '技术服务收入',          'DEMO_SUBJECT_ITEM', 5, 600102,   17, 0);

-- Audit-function tree: procedure groups with steps.  The steps of the first
-- and last group are added at fill time and pruned by the library; the lazy
-- groups bring their steps later, and those stay.
INSERT INTO DEMO_TreeItems (kind, itemID, parentID, sortNo, caption, typeID, imageIndex, param, execNo, lazy) VALUES
  (130, 'A1',   '',    1, '风险评估程序',         'DEMO_AUDIT_GROUP', 8,  13001, 1,  0),
  (130, 'A11',  'A1',  1, '了解被审计单位及其环境', 'PV_VERO_ASLSTEP',  10, 13011, 11, 0),
  (130, 'A12',  'A1',  2, '识别重大错报风险',     'PV_VERO_ASLSTEP',  10, 13012, 12, 0),
  (130, 'A13',  'A1',  3, '了解内部控制',         'DEMO_AUDIT_GROUP', 9,  13013, 13, -1),
  (130, 'A131', 'A13', 1, '穿行测试',             'PV_VERO_ASLSTEP',  10, 13131, 131, 0),
  (130, 'A132', 'A13', 2, '控制有效性评价',       'PV_VERO_ASLSTEP',  10, 13132, 132, 0),
  (130, 'A2',   '',    2, '实质性程序',           'DEMO_AUDIT_GROUP', 8,  13002, 2, -1),
  (130, 'A21',  'A2',  1, '货币资金审计',         'DEMO_AUDIT_GROUP', 9,  13021, 21, -1),
  (130, 'A211', 'A21', 1, '银行询证函',           'PV_VERO_ASLSTEP',  10, 13211, 211, 0),
  (130, 'A212', 'A21', 2, '库存现金监盘',         'PV_VERO_ASLSTEP',  10, 13212, 212, 0),
  (130, 'A22',  'A2',  2, '收入截止测试',         'PV_VERO_ASLSTEP',  10, 13022, 22, 0),
  (130, 'A3',   '',    3, '完成审计工作',         'DEMO_AUDIT_GROUP', 8,  13003, 3,  0),
  (130, 'A31',  'A3',  1, '期后事项复核',         'PV_VERO_ASLSTEP',  10, 13031, 31, 0),
  (130, 'A32',  'A3',  2, '获取管理层声明书',     'PV_VERO_ASLSTEP',  10, 13032, 32, 0);
