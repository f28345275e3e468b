unit WardImpl; // Imported from ZUDAZ package Ward DATE

interface

uses ebOCLIntf, ebOCLImpl, ebRTTIIntf, WardIntf, LabIntf, LabImpl;

type
  TList = class;
  TBag_Code_ = class;
  TItem = class;
  TService = class;
  TCode = TOCLString;

  TItem = class
    function GetInstanceType: IRTTIClass; override;
  // properties
  private
    F_type_: IOCLString;
    function Get_type_: IOCLString; stdcall;
    procedure Set_type_(Value: IOCLString); stdcall;
  public
    constructor Create;
    constructor CreateValued(A_type_: IOCLString);
    property _type_: IOCLString read Get_type_ write Set_type_;
  // methods
  public
    function _LE_(_string_: IItem): IOCLBoolean; stdcall;
  end;

  TBag_Code_ = class(TOCLBag,IBag_Code_)
    function GetInstanceType: IRTTIClass; override;
  private
    function GetItems(Index: Integer): ICode; overload; stdcall;
    procedure SetItems(Index: Integer; Value: ICode); overload; stdcall;
  public
    property Items[Index: Integer]: ICode read GetItems write SetItems; default;
  end;

  TList = class(TItem,IList)
    function GetInstanceType: IRTTIClass; override;
  // properties
  private
    F_type_: ICode;
    Fcount: IOCLInteger;
    function Get_type_: ICode; overload; stdcall;
    function Getcount: IOCLInteger; stdcall;
    procedure Set_type_(Value: ICode); overload; stdcall;
    procedure Setcount(Value: IOCLInteger); stdcall;
  public
    constructor Create;
    constructor CreateValued(A_type_: ICode; Acount: IOCLInteger);
    property _type_: ICode read Get_type_ write Set_type_;
    property count: IOCLInteger read Getcount write Setcount;
  end;

  TService = class
    function GetInstanceType: IRTTIClass; override;
  // methods
  public
    function find(id: IOCLString; _type_: IOCLString): IItem; stdcall;
    function ping: IOCLBoolean; stdcall;
  end;

var
  Class_Item: IRTTIClass;
  Class_Bag_Code_: IRTTIClass;
  Class_List: IRTTIClass;
  Class_Service: IRTTIClass;

procedure RegisterInterfaces;

implementation

{ TItem }

constructor TItem.Create;
begin
  inherited;
end;

constructor TItem.CreateValued(A_type_: IOCLString);
begin
  inherited Create;
  F_type_:= A_type_;
end;

function TItem.GetInstanceType: IRTTIClass;
begin
  Result := Class_Item;
end;

function TItem.Get_type_: IOCLString;
begin
  Result := F_type_;
end;

procedure TItem.Set_type_(Value: IOCLString);
begin
  F_type_ := Value;
end;

function TItem._LE_(_string_: IItem): IOCLBoolean;
begin
  // {MARKER} - Item._LE_
end;

{ TBag(Code) }

function TBag_Code_.GetInstanceType: IRTTIClass;
begin
  Result := Class_Bag_Code_;
end;

function TBag_Code_.GetItems(Index: Integer): ICode;
begin
  Result := inherited Items[Index] as ICode;
end;

procedure TBag_Code_.SetItems(Index: Integer; Value: ICode);
begin
  inherited Items[Index] := Value;
end;

{ TList }

constructor TList.Create;
begin
  inherited;
end;

constructor TList.CreateValued(A_type_: ICode; Acount: IOCLInteger);
begin
  inherited Create;
  F_type_:= A_type_;
  Fcount:= Acount;
end;

function TList.GetInstanceType: IRTTIClass;
begin
  Result := Class_List;
end;

function TList.Get_type_: ICode;
begin
  Result := F_type_;
end;

function TList.Getcount: IOCLInteger;
begin
  Result := Fcount;
end;

procedure TList.Set_type_(Value: ICode);
begin
  F_type_ := Value;
end;

procedure TList.Setcount(Value: IOCLInteger);
begin
  Fcount := Value;
end;

{ TService }

function TService.GetInstanceType: IRTTIClass;
begin
  Result := Class_Service;
end;

function TService.find(id: IOCLString; _type_: IOCLString): IItem;
begin
result := HttpGETMessage('findItem',['id', 'type'],[id, _type_],Class_Item) as IItem;
end;

function TService.ping: IOCLBoolean;
begin
  // {MARKER} - Service.ping
end;

procedure RegisterInterfaces;
begin
  Registry.AddIntf('Ward::Item',TypeInfo(IItem));
  Registry.AddIntf('Ward::Bag(Code)',TypeInfo(IBag_Code_));
  Registry.AddIntf('Ward::List',TypeInfo(IList));
  Registry.AddIntf('Ward::Service',TypeInfo(IService));

  Class_Item := Registry.RegisterRTTIInterface('Ward::Item',TypeInfo(IItem),TItem);
  Class_Bag_Code_ := Registry.RegisterRTTIInterface('Ward::Bag(Code)',TypeInfo(IBag_Code_),TBag_Code_,TypeInfo(ICode));
  Class_List := Registry.RegisterRTTIInterface('Ward::List',TypeInfo(IList),TList);
  Class_Service := Registry.RegisterRTTIInterface('Ward::Service',TypeInfo(IService),TService);

end;

end.
