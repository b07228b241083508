-- The host database tables that the Pavline library reads and writes
-- (PostgreSQL).  Names are unquoted, so the server folds them to lower case;
-- the library matches column names with letter case ignored.  Flags use -1
-- for true; CV_PVTreeState.NodeActive is an integer column holding 1 or 0,
-- read as a boolean, because the library's statements insert the numbers.  No
-- foreign keys: an assignment may name a function that does not exist, and
-- the library's statements rely on the outer joins seeing it.
-- LIKE is case-sensitive here (SQLite's ignores ASCII letter case), so the
-- audit-function pattern matches type codes written as the pattern is.

-- One row per function that an application module offers.
CREATE TABLE IF NOT EXISTS CV_PVFuncList (
  fcID         varchar(64)  NOT NULL PRIMARY KEY,
  fcType       varchar(64)  DEFAULT '',
  fcName       varchar(200) DEFAULT '',
  fcIndex      integer      DEFAULT 0,
  fcImageIndex integer      DEFAULT 0,
  fcValidated  integer      DEFAULT 0,    -- -1: listed in the audit-function branch
  fcAppID      varchar(64)  DEFAULT '',
  fcParam      integer      DEFAULT 0
);

-- One context-menu entry of a node type; a caption "-" is a separator.
CREATE TABLE IF NOT EXISTS CV_PVFuncAssToType (
  fcID         varchar(64)  NOT NULL,
  ntiTypeID    varchar(64)  NOT NULL,
  mmCaption    varchar(200) DEFAULT '',
  mmIndex      integer      DEFAULT 0,
  mmvisible    integer      DEFAULT -1,   -- 0: hidden
  mmImageIndex integer      DEFAULT -1,
  IsExecute    integer      DEFAULT 0     -- -1: run by a double-click
);
CREATE INDEX IF NOT EXISTS IX_CV_PVFuncAssToType_ntiTypeID ON CV_PVFuncAssToType (ntiTypeID);
CREATE INDEX IF NOT EXISTS IX_CV_PVFuncAssToType_fcID ON CV_PVFuncAssToType (fcID);

-- The node types.
CREATE TABLE IF NOT EXISTS CV_PVNodeTypeInfo (
  ntiTypeID    varchar(64)  NOT NULL PRIMARY KEY,
  ntiTypeName  varchar(200) DEFAULT ''
);

-- Binds a host form to the function whose module fills the form's tree.
CREATE TABLE IF NOT EXISTS CV_PVUniformIntf (
  pvuiAppfcID  varchar(64)  NOT NULL,
  frmID        integer      NOT NULL
);
CREATE INDEX IF NOT EXISTS IX_CV_PVUniformIntf_frmID ON CV_PVUniformIntf (frmID);
CREATE INDEX IF NOT EXISTS IX_CV_PVUniformIntf_pvuiAppfcID ON CV_PVUniformIntf (pvuiAppfcID);

-- The saved expanded and selected state of every node of a form's tree.
CREATE TABLE IF NOT EXISTS CV_PVTreeState (
  frmID        integer      NOT NULL,
  NodeID       varchar(255) NOT NULL,
  NodeState    integer      DEFAULT 0,    -- 1: expanded
  NodeActive   integer      DEFAULT 0     -- 1: selected
);
CREATE INDEX IF NOT EXISTS IX_CV_PVTreeState_frmID ON CV_PVTreeState (frmID);
