-- Run on any database: tables are created when missing and never dropped.
-- The security tables for the embedded SQLite database. Every text column is varchar, so values come
-- back without blank padding. "window" is quoted because it is a keyword of SQL.

CREATE TABLE IF NOT EXISTS security_apps (
    application varchar(32) NOT NULL,
    description varchar(64),
    PRIMARY KEY (application)
);

CREATE TABLE IF NOT EXISTS security_template (
    application varchar(32) NOT NULL,
    "window" varchar(64) NOT NULL,
    control varchar(64) NOT NULL,
    object_type varchar(24),
    description varchar(254),
    PRIMARY KEY (application, "window", control)
);

CREATE TABLE IF NOT EXISTS security_users (
    name varchar(16) NOT NULL,
    description varchar(32),
    priority integer,
    user_type integer,
    PRIMARY KEY (name)
);

CREATE TABLE IF NOT EXISTS security_groupings (
    group_name varchar(16) NOT NULL,
    user_name varchar(16) NOT NULL,
    PRIMARY KEY (group_name, user_name)
);

CREATE TABLE IF NOT EXISTS security_info (
    application varchar(32) NOT NULL,
    "window" varchar(64) NOT NULL,
    control varchar(64) NOT NULL,
    user_name varchar(16) NOT NULL,
    status varchar(1),
    PRIMARY KEY (application, "window", control, user_name)
);
