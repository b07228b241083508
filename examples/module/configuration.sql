-- What the host's database says about the example module (load it after the
-- tables: share/pavline/schema/sqlite.sql or postgres.sql).

-- The module's functions: EX_TREE fills a tree, the others run on its reports.
INSERT INTO CV_PVFuncList (fcID, fcType, fcName, fcIndex, fcImageIndex, fcValidated, fcAppID, fcParam) VALUES
  ('EX_TREE',  'EXAMPLE_TREE', 'Example tree', 1, 0, 0, 'EXAMPLE', 110),
  ('EX_OPEN',  'EXAMPLE_MENU', 'Open',         2, 1, 0, 'EXAMPLE', 501),
  ('EX_PRINT', 'EXAMPLE_MENU', 'Print',        3, 2, 0, 'EXAMPLE', 502);

-- Host form 21 shows the tree that EX_TREE's module fills.
INSERT INTO CV_PVUniformIntf (pvuiAppfcID, frmID) VALUES ('EX_TREE', 21);

-- A report's context menu: Open, a separator, Print; a double-click runs Print.
INSERT INTO CV_PVFuncAssToType (fcID, ntiTypeID, mmCaption, mmIndex, mmvisible, mmImageIndex, IsExecute) VALUES
  ('EX_OPEN',  'EXAMPLE_REPORT', 'Open',  1, -1, 1, 0),
  ('EX_OPEN',  'EXAMPLE_REPORT', '-',     2, -1, 0, 0),
  ('EX_PRINT', 'EXAMPLE_REPORT', 'Print', 3, -1, 2, -1);

INSERT INTO CV_PVNodeTypeInfo (ntiTypeID, ntiTypeName) VALUES
  ('EXAMPLE_GROUP', 'Report group'),
  ('EXAMPLE_REPORT', 'Report');
