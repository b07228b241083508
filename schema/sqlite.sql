-- The host database tables that the Pavline library reads and writes (SQLite).
-- Flags use -1 for true; CV_PVTreeState.NodeActive holds 1 or 0 and is read as
-- a boolean.  No foreign keys: an assignment may name a function that does
-- not exist, and the library's statements rely on the outer joins seeing it.
-- LIKE ignores the letter case of ASCII letters here (PostgreSQL's does not),
-- so the audit-function pattern also matches lower-case type codes.

-- One row per function that an application module offers.
CREATE TABLE IF NOT EXISTS CV_PVFuncList (
  fcID         TEXT    NOT NULL PRIMARY KEY,
  fcType       TEXT    DEFAULT '',
  fcName       TEXT    DEFAULT '',
  fcIndex      INTEGER DEFAULT 0,
  fcImageIndex INTEGER DEFAULT 0,
  fcValidated  INTEGER DEFAULT 0,    -- -1: listed in the audit-function branch
  fcAppID      TEXT    DEFAULT '',
  fcParam      INTEGER DEFAULT 0
);

-- One context-menu entry of a node type; a caption "-" is a separator.
CREATE TABLE IF NOT EXISTS CV_PVFuncAssToType (
  fcID         TEXT    NOT NULL,
  ntiTypeID    TEXT    NOT NULL,
  mmCaption    TEXT    DEFAULT '',
  mmIndex      INTEGER DEFAULT 0,
  mmvisible    INTEGER DEFAULT -1,   -- 0: hidden
  mmImageIndex INTEGER DEFAULT -1,
  IsExecute    INTEGER DEFAULT 0     -- -1: run by a double-click
);
CREATE INDEX IF NOT EXISTS IX_CV_PVFuncAssToType_ntiTypeID ON CV_PVFuncAssToType (ntiTypeID);
CREATE INDEX IF NOT EXISTS IX_CV_PVFuncAssToType_fcID ON CV_PVFuncAssToType (fcID);

-- The node types.
CREATE TABLE IF NOT EXISTS CV_PVNodeTypeInfo (
  ntiTypeID    TEXT    NOT NULL PRIMARY KEY,
  ntiTypeName  TEXT    DEFAULT ''
);

-- Binds a host form to the function whose module fills the form's tree.
CREATE TABLE IF NOT EXISTS CV_PVUniformIntf (
  pvuiAppfcID  TEXT    NOT NULL,
  frmID        INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS IX_CV_PVUniformIntf_frmID ON CV_PVUniformIntf (frmID);
CREATE INDEX IF NOT EXISTS IX_CV_PVUniformIntf_pvuiAppfcID ON CV_PVUniformIntf (pvuiAppfcID);

-- The saved expanded and selected state of every node of a form's tree.
CREATE TABLE IF NOT EXISTS CV_PVTreeState (
  frmID        INTEGER NOT NULL,
  NodeID       TEXT    NOT NULL,
  NodeState    INTEGER DEFAULT 0,    -- 1: expanded
  NodeActive   INTEGER DEFAULT 0     -- 1: selected
);
CREATE INDEX IF NOT EXISTS IX_CV_PVTreeState_frmID ON CV_PVTreeState (frmID);
