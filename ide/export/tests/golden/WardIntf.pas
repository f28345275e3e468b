unit WardIntf; // Imported from ZUDAZ package Ward DATE

interface

uses ebOCLIntf, LabIntf;

type
  IList = interface;
  IBag_Code_ = interface;
  IItem = interface;
  IService = interface;
  ICode = IOCLString;

  IItem = interface
  ['{GUID}']
  // properties
    function Get_type_: IOCLString; stdcall;
    procedure Set_type_(Value: IOCLString); stdcall;
    property _type_: IOCLString read Get_type_ write Set_type_;
  // methods
    function _LE_(_string_: IItem): IOCLBoolean; stdcall;
  end;

  IBag_Code_ = interface(IOCLBag)
  ['{GUID}']
    function GetItems(Index: Integer): ICode; overload; stdcall;
    procedure SetItems(Index: Integer; Value: ICode); overload; stdcall;
    property Items[Index: Integer]: ICode read GetItems write SetItems; default;
  end;

  IList = interface(IItem)
  ['{GUID}']
  // properties
    function Get_type_: ICode; overload; stdcall;
    function Getcount: IOCLInteger; stdcall;
    procedure Set_type_(Value: ICode); overload; stdcall;
    procedure Setcount(Value: IOCLInteger); stdcall;
    property _type_: ICode read Get_type_ write Set_type_;
    property count: IOCLInteger read Getcount write Setcount;
  end;

  IService = interface
  ['{GUID}']
  // methods
    function find(id: IOCLString; _type_: IOCLString): IItem; stdcall;
    function ping: IOCLBoolean; stdcall;
  end;

implementation

end.
